// Entry point of widget test executables: a fresh HOME as in every test, then one
// QApplication for the whole process (the platform comes from QT_QPA_PLATFORM), whose
// events keep being processed while a test waits (tests/support/wait.h).
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QThread>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    sorvane::test::TempHome home;
    // Widget tests draw off screen unless told otherwise; this also lets CTest list the
    // tests at build time without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    sorvane::test::set_wait_pump([] {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    });
    return RUN_ALL_TESTS();
}
