#include "base/Blocking.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QThreadPool>
#include <exception>
#include <mutex>

#include "base/OfficeBusy.h"

namespace orq {
namespace {

// The worker threads stay for a while between calls: a reception makes several blocking calls
// per message, and starting a thread (with its event dispatcher) for each cost more than the
// call itself on a local server. A call made while the user-interface thread waits for another
// one (a timer firing in the local event loop) gets a thread of its own.
QThreadPool& workers() {
  static QThreadPool* pool = [] {
    auto* created = new QThreadPool(QCoreApplication::instance());
    created->setMaxThreadCount(64);
    created->setExpiryTimeout(60000);
    return created;
  }();
  return *pool;
}

}  // namespace

struct BackgroundCall::State {
  std::mutex mutex;
  bool done = false;
  std::exception_ptr failure;
  QEventLoop* waiting = nullptr;  // the user-interface thread's loop while it waits
};

BackgroundCall::BackgroundCall(std::function<void()> work) : state_(std::make_shared<State>()) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application || QThread::currentThread() != application->thread()) {
    try {
      work();
    } catch (...) {
      state_->failure = std::current_exception();
    }
    state_->done = true;
    return;
  }
  workers().start([state = state_, work = std::move(work)] {
    std::exception_ptr failure;
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    const std::lock_guard lock(state->mutex);
    state->failure = failure;
    state->done = true;
    // Queued to the user-interface thread, so the quit arrives once its loop runs.
    if (state->waiting) QMetaObject::invokeMethod(state->waiting, &QEventLoop::quit, Qt::QueuedConnection);
  });
}

BackgroundCall::~BackgroundCall() {
  try {
    wait();
  } catch (...) {
  }
}

void BackgroundCall::wait() {
  std::unique_lock lock(state_->mutex);
  if (!state_->done) {  // only ever on the user-interface thread: elsewhere the call ran in place
    QEventLoop loop;
    state_->waiting = &loop;
    lock.unlock();
    {
      const OfficeBusy waiting;
      loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    lock.lock();
    state_->waiting = nullptr;
  }
  const std::exception_ptr failure = state_->failure;
  lock.unlock();
  if (failure) std::rethrow_exception(failure);
}

void runBlocking(const std::function<void()>& work) { BackgroundCall(work).wait(); }

}  // namespace orq
