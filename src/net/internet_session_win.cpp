/*
 * Wraps a WinINet session whose functions are looked up at run time in wininet.dll, so a missing
 * library or entry point only makes calls return false. open loads the library and creates the
 * session once, with connect, send and receive timeouts. request opens the address through the
 * session and closes the answer at once, without reading it. The destructor closes the session
 * handle, while the library stays loaded.
 */
#include "net/internet_session_win.h"

#include <windows.h>
#include <wininet.h>

#include "platform/win_text_win.h"

namespace tessaron {
namespace {

// A notification that waits this long for a connection or an answer is given up, so the
// worker stays free for the next one.
constexpr DWORD kTimeoutMs = 10000;

using OpenFn = HINTERNET(WINAPI*)(LPCWSTR, DWORD, LPCWSTR, LPCWSTR, DWORD);
using OpenUrlFn = HINTERNET(WINAPI*)(HINTERNET, LPCWSTR, LPCWSTR, DWORD, DWORD, DWORD_PTR);
using CloseFn = BOOL(WINAPI*)(HINTERNET);
using SetOptionFn = BOOL(WINAPI*)(HINTERNET, DWORD, LPVOID, DWORD);

template <typename Function>
Function entry(void* library, const char* name) {
  // A null library gives a null function, so callers need only check the result.
  return library ? reinterpret_cast<Function>(
                       reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name)))
                 : nullptr;
}

}  // namespace

InternetSession::~InternetSession() {
  if (auto close = entry<CloseFn>(library_, "InternetCloseHandle"); close && session_) close(session_);
}

bool InternetSession::open(const std::u16string& agent) {
  // A second call keeps the existing session, and its agent and timeouts, unchanged.
  if (session_) return true;
  if (!library_) library_ = LoadLibraryW(L"wininet.dll");
  auto openSession = entry<OpenFn>(library_, "InternetOpenW");
  if (!openSession) return false;
  session_ = openSession(wide(agent), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!session_) return false;
  if (auto setOption = entry<SetOptionFn>(library_, "InternetSetOptionW")) {
    DWORD timeout = kTimeoutMs;
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT}) {
      // A failed option is ignored, and that timeout keeps the session's default.
      setOption(session_, option, &timeout, sizeof timeout);
    }
  }
  return true;
}

bool InternetSession::request(const std::u16string& address) const {
  auto openUrl = entry<OpenUrlFn>(library_, "InternetOpenUrlW");
  auto close = entry<CloseFn>(library_, "InternetCloseHandle");
  if (!session_ || !openUrl || !close) return false;
  constexpr DWORD kFlags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_UI;
  // A length of -1 tells WinINet the headers end at their terminating zero. The flags bypass the
  // cache, fetch afresh and forbid any dialog.
  HINTERNET answer = openUrl(session_, wide(address), L"Accept: */*\r\n", static_cast<DWORD>(-1L), kFlags, 0);
  if (!answer) return false;
  // Success means only that WinINet returned an answer handle; the status and the body are never
  // read.
  close(answer);
  return true;
}

}  // namespace tessaron
