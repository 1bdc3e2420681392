/*
 * Checks a worker that runs posted jobs one at a time on its own thread and hands their results to
 * a callback on the receiver's thread. The jobs record what they saw in atomics or vectors owned
 * by the test, and the test's thread spins in a timed wait so that the callbacks can land. Where
 * timing matters, a job is held on an atomic flag, which fixes whether a stop, a destruction or
 * the loss of a receiver comes before its end.
 */
#include "app/base/worker_thread.h"

#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace sorvane {
namespace {

using namespace std::chrono_literals;

// Needs a live QCoreApplication: its thread is the reference, and instance() is null without one.
bool on_main_thread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

TEST(WorkerThread, RunsJobsInOrderOffTheOwnersThreadAndDeliversOnIt) {
    WorkerThread worker(QStringLiteral("test worker"));
    QObject receiver;
    std::vector<int> ran;    // written on the worker thread only
    std::vector<int> landed; // written on this thread only
    std::atomic<bool> all_off_main{true};
    std::atomic<bool> named{true};
    bool all_on_main = true;
    for (int i = 0; i < 20; ++i) {
        // The job copies i because the loop moves on while jobs are still queued.
        worker.post<int>(
            [&, i] {
                all_off_main = all_off_main && !on_main_thread();
                named = named && QThread::currentThread()->objectName() == QStringLiteral("test worker");
                ran.push_back(i);
                return i * 10;
            },
            &receiver,
            [&](int result) {
                all_on_main = all_on_main && on_main_thread();
                landed.push_back(result);
            });
    }
    // Twenty results mean that all twenty jobs have finished, so ran can be read here without a
    // lock.
    ASSERT_TRUE(test::wait_until([&] { return landed.size() == 20; }, 5s));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
        EXPECT_EQ(landed[static_cast<std::size_t>(i)], i * 10);
    }
    EXPECT_TRUE(all_off_main);
    EXPECT_TRUE(named);
    EXPECT_TRUE(all_on_main);
}

TEST(WorkerThread, AJobEndsOnTheStopFlagAndTheNextRunsWithItCleared) {
    WorkerThread worker(QStringLiteral("test worker"));
    QObject receiver;
    std::atomic<bool> started{false};
    std::vector<bool> stopped;
    const auto wait_for_stop = [&] {
        started = true;
        // The limit turns a stop that never arrives into a false result instead of a hang.
        const auto limit = std::chrono::steady_clock::now() + 5s;
        while (!worker.stopping() && std::chrono::steady_clock::now() < limit) {
            QThread::msleep(1);
        }
        return worker.stopping();
    };
    worker.post<bool>(wait_for_stop, &receiver, [&](bool seen) { stopped.push_back(seen); });
    // The stop must reach a job that is already running, not one still queued.
    ASSERT_TRUE(test::wait_until([&] { return started.load(); }, 5s));
    worker.request_stop();
    ASSERT_TRUE(test::wait_until([&] { return stopped.size() == 1; }, 5s));
    EXPECT_TRUE(stopped[0]);

    // Cleared only after the first result is in; earlier, the polling job could miss the flag and
    // run to its limit.
    worker.clear_stop();
    worker.post<bool>([&] { return worker.stop_flag().load(); }, &receiver,
                      [&](bool seen) { stopped.push_back(seen); });
    ASSERT_TRUE(test::wait_until([&] { return stopped.size() == 2; }, 5s));
    EXPECT_FALSE(stopped[1]);
}

TEST(WorkerThread, TheDestructorSetsTheFlagRunsWhatIsQueuedAndJoins) {
    std::atomic<bool> release{false};
    std::atomic<bool> first_saw_stop{false};
    std::atomic<bool> second_ran{false};
    bool delivered = false;
    QObject receiver;
    {
        WorkerThread worker(QStringLiteral("test worker"));
        worker.post([&] {
            while (!release) {
                QThread::msleep(1);
            }
            first_saw_stop = worker.stopping();
        });
        worker.post<int>(
            [&] {
                second_ran = true;
                return 1;
            },
            &receiver, [&](int) { delivered = true; });
        // Let go of the first job only once the destructor is under way.
        std::thread releaser([&] {
            // The destructor must set the flag within these 50 ms, or the first job reads it as
            // unset.
            QThread::msleep(50);
            release = true;
        });
        releaser.detach();
    }
    EXPECT_TRUE(first_saw_stop);
    EXPECT_TRUE(second_ran);
    // The worker is gone, and with it any result not yet delivered.
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
}

TEST(WorkerThread, AResultForAReceiverThatIsGoneIsDropped) {
    WorkerThread worker(QStringLiteral("test worker"));
    std::atomic<bool> release{false};
    auto receiver = std::make_unique<QObject>();
    QObject witness;
    bool dropped_delivered = false;
    bool witness_delivered = false;
    worker.post<int>(
        [&] {
            while (!release) {
                QThread::msleep(1);
            }
            return 1;
        },
        receiver.get(), [&](int) { dropped_delivered = true; });
    // Queued behind the held job, so its delivery shows that the first result's turn has passed
    // and was not merely late.
    worker.post<int>([] { return 2; }, &witness, [&](int) { witness_delivered = true; });
    // Destroyed while the first job is still held, so that result never has a live receiver.
    receiver.reset();
    release = true;
    ASSERT_TRUE(test::wait_until([&] { return witness_delivered; }, 5s));
    EXPECT_FALSE(dropped_delivered);
}

} // namespace
} // namespace sorvane
