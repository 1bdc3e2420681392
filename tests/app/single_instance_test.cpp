// One instance per user and display: the lock and the socket, the show request from a
// later start, a key per user and display, and a first instance that died without
// cleaning up (its lock and socket are taken over).
#include "app/startup/single_instance.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLockFile>
#include <gtest/gtest.h>

#include <future>
#include <sys/wait.h>
#include <unistd.h>

namespace sorvane {
namespace {

using namespace std::chrono_literals;

// Runs `ask` on another thread while this one serves events, as two processes would.
bool ask_while_serving(const SingleInstance& later) {
    auto asked = std::async(std::launch::async, [&] { return later.ask_to_show(5s); });
    while (asked.wait_for(0ms) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return asked.get();
}

TEST(SingleInstance, TheFirstClaimsALaterOneAsksItToShow) {
    test::TempDir folder;
    const QString dir = QString::fromStdString(folder.path());
    SingleInstance first(dir, QStringLiteral("sorvane-u-_1"));
    QString error;
    ASSERT_TRUE(first.claim(&error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    int shown = 0;
    QObject::connect(&first, &SingleInstance::show_requested, [&] { ++shown; });

    SingleInstance later(dir, QStringLiteral("sorvane-u-_1"));
    EXPECT_FALSE(later.claim());
    EXPECT_TRUE(ask_while_serving(later));
    EXPECT_EQ(shown, 1);

    // Another display is another instance.
    SingleInstance elsewhere(dir, QStringLiteral("sorvane-u-_2"));
    EXPECT_TRUE(elsewhere.claim());
    // Nobody listens for a key nobody claimed.
    SingleInstance nobody(dir, QStringLiteral("sorvane-u-_3"));
    EXPECT_FALSE(nobody.ask_to_show(300ms));
}

TEST(SingleInstance, TheKeyNamesUserAndDisplayInPlainCharacters) {
    EXPECT_EQ(SingleInstance::session_key(QStringLiteral("kim"), QStringLiteral(":0")), "sorvane-kim-_0");
    EXPECT_EQ(SingleInstance::session_key(QStringLiteral("김/x"), QStringLiteral("wayland-1")),
              "sorvane-__x-wayland-1");
    EXPECT_EQ(SingleInstance::session_key(QStringLiteral("a.b"), QStringLiteral("host:10.0")),
              "sorvane-a.b-host_10.0");
}

// A first instance killed outright leaves its lock file and its socket behind.
TEST(SingleInstance, WhatADeadInstanceLeftIsTakenOver) {
    test::TempDir folder;
    const QString dir = QString::fromStdString(folder.path());
    SingleInstance probe(dir, QStringLiteral("k"));
    const pid_t child = ::fork();
    if (child == 0) {
        QLockFile lock(probe.lock_path());
        QLocalServer server;
        const bool held = lock.tryLock(0) && server.listen(probe.socket_path());
        ::_exit(held ? 0 : 1); // no unlock, no socket removal: as after SIGKILL
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(test::exists(probe.lock_path().toStdString()));
    ASSERT_TRUE(test::exists(probe.socket_path().toStdString()));

    SingleInstance next(dir, QStringLiteral("k"));
    QString error;
    ASSERT_TRUE(next.claim(&error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    bool shown = false;
    QObject::connect(&next, &SingleInstance::show_requested, [&] { shown = true; });
    EXPECT_TRUE(ask_while_serving(SingleInstance(dir, QStringLiteral("k"))));
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace sorvane
