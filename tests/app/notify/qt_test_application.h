// The Qt application object a test executable needs (QCoreApplication for the bus and
// child processes, QApplication for the tray), alive from the first test to the last;
// while it lives, test::wait_until processes its events.
#pragma once

#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

namespace sorvane::test {

template <class Application> class QtTestApplication : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "sorvane-tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<Application>(argc, argv);
        // test::wait_until turns the event loop, so D-Bus answers and timers arrive.
        set_wait_pump([] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        });
    }
    void TearDown() override {
        set_wait_pump({});
        app_.reset();
    }

private:
    std::unique_ptr<Application> app_;
};

} // namespace sorvane::test
