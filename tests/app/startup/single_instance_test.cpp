// One instance per user and display: the lock and the socket, the show and open requests
// from a later start, a key per user and display, a first instance that died without
// cleaning up (its lock and socket are taken over), and clients that try to bloat or
// hold the one instance, a runtime folder that is missing or not ours, a lock that
// cannot be made.
#include "app/startup/single_instance.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLockFile>
#include <gtest/gtest.h>

#include <QLocalSocket>

#include <cstdlib>
#include <future>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sorvane {
namespace {

using namespace std::chrono_literals;

// Runs `ask` on another thread while this one serves events, as two processes would.
bool ask_while_serving(const SingleInstance& later, const QStringList& paths = {}) {
    auto asked = std::async(std::launch::async, [&] {
        return paths.isEmpty() ? later.ask_to_show(5s) : later.ask_to_open(paths, 5s);
    });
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
    ASSERT_EQ(first.claim(&error), SingleInstance::Claim::Ours);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    int shown = 0;
    QObject::connect(&first, &SingleInstance::show_requested, [&] { ++shown; });

    SingleInstance later(dir, QStringLiteral("sorvane-u-_1"));
    EXPECT_EQ(later.claim(), SingleInstance::Claim::TakenByOther);
    EXPECT_TRUE(ask_while_serving(later));
    EXPECT_EQ(shown, 1);

    // Another display is another instance.
    SingleInstance elsewhere(dir, QStringLiteral("sorvane-u-_2"));
    EXPECT_EQ(elsewhere.claim(), SingleInstance::Claim::Ours);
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
    ASSERT_EQ(next.claim(&error), SingleInstance::Claim::Ours);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    bool shown = false;
    QObject::connect(&next, &SingleInstance::show_requested, [&] { shown = true; });
    EXPECT_TRUE(ask_while_serving(SingleInstance(dir, QStringLiteral("k"))));
    EXPECT_TRUE(shown);
}

// Paths with line ends, tabs and Hangul in both forms arrive as they were sent.
TEST(SingleInstance, ALaterStartHandsOverItsPaths) {
    test::TempDir folder;
    const QString dir = QString::fromStdString(folder.path());
    SingleInstance first(dir, QStringLiteral("k"));
    ASSERT_EQ(first.claim(), SingleInstance::Claim::Ours);
    QStringList received;
    QObject::connect(&first, &SingleInstance::open_requested,
                     [&](const QStringList& paths) { received = paths; });
    const QStringList sent{QStringLiteral("/tmp/줄\n바꿈\t탭.txt"),
                           QString::fromUtf8("/tmp/\xe1\x84\x92\xe1\x85\xa1"), QStringLiteral("/tmp/a b")};
    EXPECT_TRUE(ask_while_serving(SingleInstance(dir, QStringLiteral("k")), sent));
    EXPECT_EQ(received, sent);
}

// What the client does to the one instance, and whether the instance is still there
// for the next start.
TEST(SingleInstance, OversizedAndSilentClientsAreDropped) {
    test::TempDir folder;
    const QString dir = QString::fromStdString(folder.path());
    SingleInstance first(dir, QStringLiteral("k"), 300ms);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::Ours);
    int shown = 0;
    QObject::connect(&first, &SingleInstance::show_requested, [&] { ++shown; });

    const struct {
        const char* what;
        QByteArray sent;
    } attacks[] = {
        {"4 MiB without a line end", QByteArray(4 * 1024 * 1024, 'x')},
        {"a line just over the limit", QByteArray(SingleInstance::kMaxRequestBytes + 10, 'y') + '\n'},
        {"nothing at all", QByteArray()},
        {"half a request", QByteArray("sho")},
    };
    for (const auto& attack : attacks) {
        QLocalSocket client;
        client.connectToServer(first.socket_path());
        ASSERT_TRUE(client.waitForConnected(1000)) << attack.what;
        qint64 written = 0;
        QObject::connect(&client, &QLocalSocket::bytesWritten, [&](qint64 bytes) { written += bytes; });
        client.write(attack.sent);
        QElapsedTimer clock;
        clock.start();
        // The client keeps writing what it can; the server ends the connection.
        while (client.state() == QLocalSocket::ConnectedState && clock.elapsed() < 5000) {
            client.waitForBytesWritten(10);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        EXPECT_NE(client.state(), QLocalSocket::ConnectedState) << attack.what;
        EXPECT_LT(clock.elapsed(), 5000) << attack.what;
        if (attack.sent.size() > 1024 * 1024) {
            EXPECT_LT(written, attack.sent.size()) << attack.what << ": taken whole";
        }
    }
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(ask_while_serving(SingleInstance(dir, QStringLiteral("k"))));
    EXPECT_EQ(shown, 1);
    // Paths that do not fit in one request are not sent.
    EXPECT_FALSE(SingleInstance(dir, QStringLiteral("k"))
                     .ask_to_open({QString(SingleInstance::kMaxRequestBytes, QLatin1Char('p'))}, 1s));
}

class RuntimeFolder : public testing::Test {
protected:
    void SetUp() override {
        saved_runtime_ = qgetenv("XDG_RUNTIME_DIR");
        saved_tmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QByteArray::fromStdString(tmp_.path()));
    }
    void TearDown() override {
        qputenv("XDG_RUNTIME_DIR", saved_runtime_);
        qputenv("TMPDIR", saved_tmp_);
    }
    QString ours() const {
        return QString::fromStdString(tmp_.path()) + QStringLiteral("/sorvane-") +
               QString::number(::getuid());
    }

    test::TempDir tmp_;
    test::TempDir runtime_;
    QByteArray saved_runtime_;
    QByteArray saved_tmp_;
};

// Without a usable runtime folder the lock goes into a private folder of ours in the
// temporary folder, never into the current folder.
TEST_F(RuntimeFolder, APrivateFolderInTheTemporaryFolderWhenTheRuntimeFolderIsUnusable) {
    QString error;
    ::chmod(runtime_.path().c_str(), 0700);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_.path()));
    EXPECT_EQ(SingleInstance::runtime_folder(&error), QString::fromStdString(runtime_.path()))
        << error.toStdString();

    ::chmod(runtime_.path().c_str(), 0777); // others may plant a socket there
    for (const QByteArray& unusable :
         {QByteArray::fromStdString(runtime_.path()), QByteArray(), QByteArray("relative")}) {
        qputenv("XDG_RUNTIME_DIR", unusable);
        const std::optional<QString> folder = SingleInstance::runtime_folder(&error);
        ASSERT_TRUE(folder) << error.toStdString();
        EXPECT_EQ(*folder, ours());
        struct stat info {};
        ASSERT_EQ(::lstat(folder->toLocal8Bit().constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }

    // A folder of that name that others may write into is refused, said as such.
    ::chmod(ours().toLocal8Bit().constData(), 0777);
    EXPECT_FALSE(SingleInstance::runtime_folder(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SingleInstance, ALockThatCannotBeMadeIsAFailureNotAnotherInstance) {
    // Where the lock would go is a file, not a folder: nobody holds it, it cannot be made.
    test::TempDir folder;
    const std::string not_a_folder = folder.path() + "/file";
    test::write_text(not_a_folder, "");
    SingleInstance instance(QString::fromStdString(not_a_folder), QStringLiteral("k"));
    QString error;
    EXPECT_EQ(instance.claim(&error), SingleInstance::Claim::Failed);
    EXPECT_TRUE(error.contains(instance.lock_path())) << error.toStdString();
}

} // namespace
} // namespace sorvane
