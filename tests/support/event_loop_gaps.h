// The longest pause of the event loop on the calling thread: a timer ticks every few
// milliseconds and the longest gap between two ticks is kept. Tests and benchmarks use
// it to show that work left the thread (a pause, not a duration, is what a user feels).
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace sorvane::test {

class EventLoopGaps {
public:
    explicit EventLoopGaps(int interval_ms = 5) {
        clock_.start();
        ticker_.setInterval(interval_ms);
        QObject::connect(&ticker_, &QTimer::timeout, [this] { tick(); });
        ticker_.start();
    }
    // Counts pauses from now on only, so the time a caller spends before does not count.
    void measure_from_now() { last_ = clock_.elapsed(); }
    // Starts a new measurement: pauses from now on, the longest so far forgotten.
    void reset() {
        measure_from_now();
        longest_ = 0;
    }
    // Closes the current gap (a caller's check after its wait).
    void tick() {
        const qint64 now = clock_.elapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    qint64 longest() const { return longest_; }

private:
    QElapsedTimer clock_;
    QTimer ticker_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

} // namespace sorvane::test
