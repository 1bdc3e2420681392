// A named thread that runs long work away from the window: jobs run one at a time in
// the order posted, a result comes back to its receiver's thread as a queued call, and
// a stop flag tells running jobs to end early. The destructor sets the flag, lets the
// queued jobs run (each may read the flag and return at once) and joins the thread;
// results for a receiver that is gone by then are dropped.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace sorvane {

class WorkerThread {
public:
    explicit WorkerThread(const QString& name);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Queues `job` on the worker thread.
    void post(std::function<void()> job);

    // Queues `job`; `done` then runs with its result on `receiver`'s thread, unless the
    // receiver is gone by then.
    template <typename Result>
    void post(std::function<Result()> job, QObject* receiver, std::function<void(Result)> done) {
        post([this, job = std::move(job), guard = QPointer<QObject>(receiver),
              done = std::move(done)]() mutable {
            auto result = std::make_shared<Result>(job());
            deliver(std::move(guard), [result, done = std::move(done)] { done(std::move(*result)); });
        });
    }

    // Callable from a job: runs `call` on the owner's thread (the one that made this
    // object, where the receiver lives) unless the receiver is gone by then.
    void deliver(QPointer<QObject> receiver, std::function<void()> call);

    // The flag jobs read; set by request_stop and the destructor.
    const std::atomic<bool>& stop_flag() const { return stop_; }
    bool stopping() const { return stop_; }
    void request_stop() { stop_ = true; }
    // Before new work, after a stop that ended the last.
    void clear_stop() { stop_ = false; }

    bool on_worker_thread() const { return QThread::currentThread() == &thread_; }

private:
    std::atomic<bool> stop_{false};
    QThread thread_;
    QObject* context_; // lives on thread_; the jobs run as its queued calls
    QObject relay_;    // lives on the owner's thread; results come up through it
};

} // namespace sorvane
