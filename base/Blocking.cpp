#include "base/Blocking.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QThreadPool>
#include <exception>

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

void runBlocking(const std::function<void()>& work) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application || QThread::currentThread() != application->thread()) return work();
  const OfficeBusy waiting;
  std::exception_ptr failure;
  QEventLoop loop;
  workers().start([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    // Queued to the user-interface thread, so the quit arrives once the loop below runs.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace orq
