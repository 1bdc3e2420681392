#include "app/base/worker_thread.h"

#include <QMetaObject>

namespace sorvane {

WorkerThread::WorkerThread(const QString& name) : context_(new QObject) {
    // The thread takes its object name as the name the system shows for it.
    thread_.setObjectName(name);
    context_->moveToThread(&thread_);
    thread_.start();
}

WorkerThread::~WorkerThread() {
    stop_ = true;
    // Queued behind every job already posted, so each of them still runs.
    QMetaObject::invokeMethod(
        context_, [this] { thread_.quit(); }, Qt::QueuedConnection);
    thread_.wait();
    delete context_;
}

void WorkerThread::post(std::function<void()> job) {
    QMetaObject::invokeMethod(context_, std::move(job), Qt::QueuedConnection);
}

void WorkerThread::deliver(QPointer<QObject> receiver, std::function<void()> call) {
    // The receiver is only looked at on its own thread: the worker thread touches the
    // relay alone, which outlives every job because the destructor joins first.
    QMetaObject::invokeMethod(
        &relay_,
        [receiver = std::move(receiver), call = std::move(call)] {
            if (receiver) {
                call();
            }
        },
        Qt::QueuedConnection);
}

} // namespace sorvane
