/*
 * Runs notification requests on one Win32 thread fed by a queue. post and stop push messages under
 * a critical section and release the semaphore once per message. The thread waits on the
 * semaphore, pops the oldest message and hands a request's address to the callback. Stop is just
 * another message, so every address queued before it is requested first.
 */
#include "net/notification_worker_win.h"

#include <windows.h>

#include <deque>
#include <utility>

namespace tessaron {
namespace {

enum class MessageCode { Request = 0, Stop = 1 };

}  // namespace

// A critical section and a counting semaphore rather than standard threads: the worker is
// a plain Win32 thread, so that the exit routine can wait for it with a time limit.
struct NotificationWorker::Queue {
  CRITICAL_SECTION lock;
  // The count always equals the number of queued messages, so every wait that returns in pop finds
  // one; a null handle makes start refuse.
  HANDLE available = CreateSemaphoreW(nullptr, 0, 0x7FFFFFFF, nullptr);
  std::deque<std::pair<MessageCode, std::u16string>> messages;

  Queue() { InitializeCriticalSection(&lock); }
  ~Queue() {
    if (available) CloseHandle(available);
    DeleteCriticalSection(&lock);
  }
  void push(MessageCode code, std::u16string text) {
    EnterCriticalSection(&lock);
    messages.emplace_back(code, std::move(text));
    LeaveCriticalSection(&lock);
    // Released only after the message is in the deque, so a woken pop never finds it empty.
    ReleaseSemaphore(available, 1, nullptr);
  }
  std::pair<MessageCode, std::u16string> pop() {
    WaitForSingleObject(available, INFINITE);
    EnterCriticalSection(&lock);
    std::pair<MessageCode, std::u16string> message = std::move(messages.front());
    messages.pop_front();
    LeaveCriticalSection(&lock);
    return message;
  }
};

NotificationWorker::NotificationWorker(Request request)
    : request_(std::move(request)), queue_(std::make_unique<Queue>()) {}

NotificationWorker::~NotificationWorker() {
  // Closing the handle neither ends nor waits for the thread; only stop waits.
  if (thread_) CloseHandle(thread_);
}

bool NotificationWorker::start() {
  if (thread_) return true;
  if (!queue_->available) return false;
  thread_ = CreateThread(nullptr, 0, &NotificationWorker::threadMain, this, 0, nullptr);
  return thread_ != nullptr;
}

void NotificationWorker::post(std::u16string address) { queue_->push(MessageCode::Request, std::move(address)); }

bool NotificationWorker::stop(unsigned waitMs) {
  if (!thread_) return true;
  queue_->push(MessageCode::Stop, {});
  return WaitForSingleObject(thread_, waitMs) == WAIT_OBJECT_0;
}

unsigned long __stdcall NotificationWorker::threadMain(void* self) {
  static_cast<NotificationWorker*>(self)->run();
  return 0;
}

void NotificationWorker::run() {
  for (;;) {
    auto [code, address] = queue_->pop();
    if (code == MessageCode::Stop) return;
    if (code != MessageCode::Request) continue;
    // Swallowing every exception keeps the thread alive for the next message.
    try {
      request_(address);
    } catch (...) {
    }
  }
}

}  // namespace tessaron
