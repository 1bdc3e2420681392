// The Qt application object a test executable needs (QCoreApplication for the bus and
// child processes, QApplication for the tray), alive from the first test to the last.
#pragma once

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
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<Application> app_;
};

} // namespace sorvane::test
