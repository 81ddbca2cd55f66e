// The one thread of the engine's own making: it takes addresses from a locked queue and
// requests them one after the other, touching nothing else of the run.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tessaron {

class NotificationWorker {
 public:
  using Request = std::function<void(const std::u16string& address)>;

  // `request` runs on the worker thread; an exception from it ends only that request.
  explicit NotificationWorker(Request request);
  ~NotificationWorker();
  NotificationWorker(const NotificationWorker&) = delete;
  NotificationWorker& operator=(const NotificationWorker&) = delete;

  // Starts the thread; false when it cannot be created.
  bool start();
  // Queues an address (message code 0).
  void post(std::u16string address);
  // Queues the stop message (code 1) behind what is queued and waits up to `waitMs` for the
  // thread to end; true when it ended. A worker whose thread did not end must not be
  // destroyed: the thread still uses it until the process ends.
  bool stop(unsigned waitMs);

 private:
  struct Queue;
  static unsigned long __stdcall threadMain(void* self);
  void run();

  Request request_;
  std::unique_ptr<Queue> queue_;
  void* thread_ = nullptr;
};

}  // namespace tessaron
