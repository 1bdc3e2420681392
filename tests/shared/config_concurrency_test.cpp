// The configuration store between processes and threads: the advisory lock on
// config.lock, no lost update, and a file that is never seen half written.
#include "tests/shared/config_test_support.h"

#include "tests/support/process_runner.h"
#include "tests/support/test_files.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace sorvane::test {
namespace {

using namespace std::chrono_literals;

// Forks a child that runs `body` and exits with its result (0 = success). Fork before
// starting any thread in the test.
pid_t fork_child(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(body());
    }
    return pid;
}

int wait_child(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Another process holding a flock on a file until release().
class LockHolder {
public:
    LockHolder(const std::string& path, int operation) {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) {
            throw std::runtime_error("pipe");
        }
        pid_ = fork_child([&] {
            ::close(ready[0]);
            ::close(go[1]);
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
            if (fd < 0 || ::flock(fd, operation) != 0) {
                return 1;
            }
            char c = 'L';
            if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) < 0) {
                return 1;
            }
            return 0;
        });
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        char c = 0;
        locked_ = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~LockHolder() { release(); }

    bool locked() const { return locked_; }
    void release() {
        if (go_ >= 0) {
            ::close(go_); // end of file wakes the child, which exits and so lets go
            go_ = -1;
            wait_child(pid_);
        }
    }

private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool locked_ = false;
};

TEST_F(ConfigTest, ALockHeldByAnotherProcessBlocksExactlyTheOperationsItShould) {
    struct Case {
        const char* name;
        const char* file; // which file the other process locks
        int operation;
        bool load_waits;
        bool save_waits;
    };
    const Case cases[] = {
        {"exclusive on config.lock", "config.lock", LOCK_EX, true, true},
        {"shared on config.lock", "config.lock", LOCK_SH, false, true},
        {"exclusive on config.json", "config.json", LOCK_EX, false, false},
    };
    const ConfigManager store = make_store();
    for (const auto& c : cases) {
        for (const bool save : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (save ? ", save" : ", load"));
            LockHolder holder(home_.config_dir() + "/" + c.file, c.operation);
            ASSERT_TRUE(holder.locked());
            std::atomic<bool> done{false};
            std::thread operation([&] {
                if (save) {
                    store.set_onboarding_completed(true);
                } else {
                    store.load_config();
                }
                done = true;
            });
            const bool waits = save ? c.save_waits : c.load_waits;
            if (waits) {
                std::this_thread::sleep_for(300ms);
                EXPECT_FALSE(done) << "went ahead while the other process held the lock";
            } else {
                EXPECT_TRUE(wait_until([&] { return done.load(); }, 10s)) << "waited for the other process";
            }
            holder.release();
            EXPECT_TRUE(wait_until([&] { return done.load(); }, 10s));
            operation.join();
        }
    }
}

// Each worker changes only its own members; with every change made under one lock,
// all of them must be present at the end, whatever the interleaving.
TEST_F(ConfigTest, ConcurrentChangesFromTwoProcessesAndSeveralThreadsAreAllKept) {
    constexpr int kThreads = 3;
    constexpr int kRounds = 25;
    make_store();
    const std::string home = home_.path();
    const auto run_workers = [&](const std::string& process) {
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                std::ostringstream messages; // one stream per thread
                const ConfigManager store(home, &messages);
                const std::string tag = process + "-" + std::to_string(t);
                for (int i = 0; i < kRounds; ++i) {
                    if (!store.add_checked_folder("/watched/" + tag + "/" + std::to_string(i)) ||
                        !store.set_flag("flag-" + tag, i % 2 == 0)) {
                        ++failures;
                    }
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        return failures.load();
    };

    const pid_t child = fork_child([&] { return run_workers("child") == 0 ? 0 : 1; });
    // While both processes write, a plain read of config.json must always parse.
    std::atomic<bool> writing{true};
    std::atomic<int> unparsable{0};
    std::thread reader([&] {
        while (writing) {
            if (!Json::accept(read_text(home_.config_path()))) {
                ++unparsable;
            }
        }
    });
    EXPECT_EQ(run_workers("parent"), 0);
    EXPECT_EQ(wait_child(child), 0);
    writing = false;
    reader.join();
    EXPECT_EQ(unparsable, 0);

    const ConfigManager store = make_store();
    const auto folders = store.checked_folders();
    EXPECT_EQ(folders.size(), 2u * kThreads * kRounds);
    for (const char* process : {"parent", "child"}) {
        for (int t = 0; t < kThreads; ++t) {
            const std::string tag = std::string(process) + "-" + std::to_string(t);
            EXPECT_EQ(store.flag("flag-" + tag), (kRounds - 1) % 2 == 0) << tag;
            for (int i = 0; i < kRounds; ++i) {
                const std::string folder = "/watched/" + tag + "/" + std::to_string(i);
                EXPECT_NE(std::find(folders.begin(), folders.end(), folder), folders.end()) << folder;
            }
        }
    }
}

// A process killed in the middle of saving leaves config.json complete (old or new
// content) and at most a stale temporary file, which the next save replaces.
TEST_F(ConfigTest, ASaveKilledHalfwayNeverLeavesAPartialFile) {
    const ConfigManager store = make_store();
    Json big_a = store.default_config();
    Json big_b = store.default_config();
    for (int i = 0; i < 20000; ++i) {
        big_a["checked_folders"].push_back("/a/" + std::to_string(i));
        big_b["checked_folders"].push_back("/bb/" + std::to_string(i));
    }
    const std::string text_a = big_a.dump(2);
    const std::string text_b = big_b.dump(2);
    const std::string defaults = store.default_config().dump(2);
    std::mt19937 random(7);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork_child([&] {
            const ConfigManager writer(home_.path(), &out_);
            for (int i = 0;; ++i) {
                writer.save_config(i % 2 == 0 ? big_a : big_b);
            }
            return 0;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 60));
        ::kill(child, SIGKILL);
        wait_child(child);
        const std::string text = config_text();
        EXPECT_TRUE(text == text_a || text == text_b || text == defaults) << text.size() << " bytes";
    }
    ASSERT_TRUE(store.set_launch_agent_enabled(true));
    EXPECT_FALSE(exists(temp_file()));
    EXPECT_TRUE(store.is_launch_agent_enabled());
}

} // namespace
} // namespace sorvane::test
