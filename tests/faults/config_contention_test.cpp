// The configuration under contention: driver processes, threads of this process (as
// the application's threads use it), the helper reading it for every log line and the
// agent tool switching the login agent, all at once. No change may be lost, and the
// file must parse whenever anyone reads it.
#include "tests/faults/agent_tool.h"
#include "tests/faults/config_churn.h"
#include "tests/faults/fault_fixture.h"
#include "tests/launchd/standin_fixture.h"
#include "tests/support/test_files.h"

#include "shared/build_settings.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace sorvane::test {
namespace {

using namespace std::chrono_literals;

// Writers released together through a gate file: driver processes and threads.
class ConfigWriters {
public:
    ConfigWriters(std::string home, std::string gate) : home_(std::move(home)), gate_(std::move(gate)) {}

    void add_process(const std::string& writer, int changes) {
        writers_.emplace_back(writer, changes);
        processes_.push_back(std::make_unique<BackgroundProcess>(
            std::vector<std::string>{built_program("sorvane-fault-driver"), "config", home_, writer,
                                     std::to_string(changes), gate_},
            ProcessOptions{{"HOME=" + home_}, "", "", 300s}));
    }

    void add_thread(const std::string& writer, int changes) {
        writers_.emplace_back(writer, changes);
        threads_.emplace_back([this, writer, changes] {
            while (!exists(gate_)) {
                std::this_thread::sleep_for(200us);
            }
            std::ostringstream messages;
            const ConfigManager store(home_, &messages);
            const int failures = run_config_churn(store, writer, changes);
            std::lock_guard guard(lock_);
            failures_ += failures;
            messages_ += messages.str();
        });
    }

    // Opens the gate and waits for every writer.
    void run() {
        write_text(gate_, "");
        for (auto& thread : threads_) {
            thread.join();
        }
        expect_clean_ends(processes_);
        EXPECT_EQ(failures_, 0);
        EXPECT_EQ(messages_, "");
    }

    // Every writer's changes are in the file.
    void expect_all_kept() const {
        std::ostringstream messages;
        const ConfigManager store(home_, &messages);
        const auto folders = store.checked_folders();
        for (const auto& [writer, changes] : writers_) {
            SCOPED_TRACE(writer);
            for (const auto& folder : churn_folders(writer, changes)) {
                EXPECT_EQ(std::count(folders.begin(), folders.end(), folder), 1) << folder;
            }
            for (const auto& folder : churn_removed_folders(writer, changes)) {
                EXPECT_EQ(std::count(folders.begin(), folders.end(), folder), 0) << folder;
            }
            EXPECT_EQ(store.flag(churn_flag_key(writer)), churn_flag_value(changes));
        }
        EXPECT_EQ(messages.str(), "");
    }

    size_t count() const { return writers_.size(); }
    int operations() const {
        int total = 0;
        for (const auto& writer : writers_) {
            total += churn_operations(writer.second);
        }
        return total;
    }

private:
    std::string home_;
    std::string gate_;
    std::vector<std::pair<std::string, int>> writers_;
    std::vector<std::unique_ptr<BackgroundProcess>> processes_;
    std::vector<std::thread> threads_;
    std::mutex lock_;
    int failures_ = 0;
    std::string messages_;
};

// Reads config.json without any lock, as often as it can, until stopped.
class PlainReader {
public:
    explicit PlainReader(std::string path)
        : thread_([this, path = std::move(path)] {
              while (!stop_) {
                  const std::string text = read_text(path);
                  ++reads_;
                  if (!text.empty() && !Json::accept(text)) {
                      ++unparsable_;
                  }
              }
          }) {}
    ~PlainReader() { stop(); }

    void stop() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    int reads() const { return reads_; }
    int unparsable() const { return unparsable_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> reads_{0};
    std::atomic<int> unparsable_{0};
    std::thread thread_;
};

class ConfigContention : public FaultTest {
protected:
    void TearDown() override { launchctl(home_.path(), {"bootout", gui_service(build::kAgentLabel)}); }
};

// Programs that start together on a fresh home each create the file; none may wipe
// out what another has already changed.
TEST_F(ConfigContention, FirstStartsAtOnceKeepEveryChange) {
    for (int round = 0; round < scale_.rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir fresh_home;
        ConfigWriters writers(fresh_home.path(), fresh_home.path() + "/gate");
        for (int i = 0; i < 6; ++i) {
            writers.add_process("process-" + std::to_string(i), 2);
        }
        for (int i = 0; i < 2; ++i) {
            writers.add_thread("thread-" + std::to_string(i), 2);
        }
        std::this_thread::sleep_for(100ms); // every driver is waiting at the gate
        writers.run();
        writers.expect_all_kept();
        if (HasFailure()) {
            return;
        }
    }
}

TEST_F(ConfigContention, ThousandsOfChangesFromEveryKindOfWriter) {
    const std::string bundle = install_bundle(home_);
    ASSERT_NE(bundle, "");
    auto watching = start(helper());
    ConfigWriters writers(home_.path(), home_.path() + "/gate");
    for (int i = 0; i < 4; ++i) {
        writers.add_process("process-" + std::to_string(i), scale_.changes);
    }
    for (int i = 0; i < 3; ++i) {
        writers.add_thread("thread-" + std::to_string(i), scale_.changes);
    }
    PlainReader reader(home_.config_path());

    // Meanwhile the agent tool switches the login agent (whose helper reads the same
    // file) on and off, and files arrive for the helpers to rename and log.
    std::atomic<bool> writing{true};
    std::vector<std::string> agent_failures;
    std::thread agent([&] {
        // On and off while the others write, at least once each, then on to stay.
        for (int i = 0; writing || i < 2; ++i) {
            const std::string command = i % 2 == 0 ? "install" : "uninstall";
            const ProcessResult run = run_agent_tool(bundle, home_, command);
            if (run.exit_code != 0) {
                agent_failures.push_back(command + ": " + run.out + run.err);
            }
        }
        if (run_agent_tool(bundle, home_, "install").exit_code != 0) {
            agent_failures.push_back("last install");
        }
    });
    std::vector<std::string> arrivals;
    std::thread files([&] {
        for (int i = 0; writing; ++i) {
            const std::string name = nfd("도착한 문서 " + std::to_string(i) + ".txt");
            write_text(watched_ + "/" + name, "내용 " + std::to_string(i));
            arrivals.push_back(name);
            std::this_thread::sleep_for(300ms);
        }
    });

    writers.run();
    writing = false;
    agent.join();
    files.join();
    reader.stop();
    std::cout << writers.operations() << " changes by " << writers.count() << " writers, " << reader.reads()
              << " plain reads" << std::endl;
    EXPECT_EQ(reader.unparsable(), 0) << "of " << reader.reads() << " reads";
    EXPECT_TRUE(agent_failures.empty()) << agent_failures.front();
    writers.expect_all_kept();
    EXPECT_TRUE(config_->is_launch_agent_enabled());
    const auto folders = config_->checked_folders();
    EXPECT_EQ(std::count(folders.begin(), folders.end(), watched_), 1);

    // The helpers went on working all the while.
    EXPECT_TRUE(renamed_in_time(watched_, arrivals));
    stop_helper(*watching);
    const std::string agent_out = read_text(home_.config_dir() + "/launch_agent_out.log");
    EXPECT_NE(agent_out.find("Sorvane Helper 시작됨"), std::string::npos);
    EXPECT_EQ(agent_out.find("설정 로드 실패"), std::string::npos) << agent_out;
    EXPECT_EQ(config_messages_.str(), "");
}

} // namespace
} // namespace sorvane::test
