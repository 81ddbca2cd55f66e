#include "engine/crash_guard_win.h"

#include <windows.h>

namespace tessaron {
namespace {

#if !defined(__i386__)
#error "the crash guard links a frame into the 32-bit exception chain"
#endif

// One record of the thread's exception-handler chain (the list that starts at fs:[0]), with
// what the handler needs to return to runGuarded. The system requires the record on the
// thread's stack, which a local of runGuarded is.
struct GuardFrame {
  GuardFrame* next;
  void* handler;
  void* resume[5];  // __builtin_setjmp buffer
  volatile DWORD code;
};

GuardFrame* chainHead() {
  GuardFrame* head;
  __asm__ volatile("movl %%fs:0, %0" : "=r"(head));
  return head;
}

void setChainHead(GuardFrame* head) { __asm__ volatile("movl %0, %%fs:0" : : "r"(head) : "memory"); }

// Handlers that the foreign code linked below this frame have seen the exception first and
// declined it; this one takes it. Its frames are abandoned as they are: the chain is reset to
// what it was before the call, and execution resumes in runGuarded.
extern "C" EXCEPTION_DISPOSITION __cdecl guardHandler(EXCEPTION_RECORD* record, void* establisher, CONTEXT*, void*) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
  auto* frame = static_cast<GuardFrame*>(establisher);
  frame->code = record->ExceptionCode ? record->ExceptionCode : 1;
  __builtin_longjmp(frame->resume, 1);
}

}  // namespace

uint32_t __attribute__((noinline)) runGuarded(void (*call)(void*), void* argument) {
  GuardFrame frame;
  frame.next = chainHead();
  frame.handler = reinterpret_cast<void*>(&guardHandler);
  frame.code = 0;
  GuardFrame* volatile self = &frame;
  if (__builtin_setjmp(frame.resume) == 0) {
    setChainHead(self);
    call(argument);
  }
  setChainHead(self->next);
  return self->code;
}

}  // namespace tessaron
