// The central log under contention: driver processes and threads of this process
// append through the shared writer while the log sits above the rotation threshold and
// every rotation has month-old lines to drop, and meanwhile the helper and
// sorvane-convert write their own lines. No line may be lost or torn, also when
// writers are killed in the middle of a line or of a rotation.
#include "tests/faults/fault_fixture.h"
#include "tests/faults/log_churn.h"
#include "tests/faults/log_shape.h"
#include "tests/support/test_files.h"

#include "shared/log_rotation.h"
#include "shared/log_writer.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <map>
#include <thread>

namespace sorvane::test {
namespace {

using namespace std::chrono_literals;

class LogContention : public FaultTest {
protected:
    std::unique_ptr<BackgroundProcess> log_driver(const std::string& writer, int lines,
                                                  const std::string& gate, int padding = 0) const {
        return start({built_program("sorvane-fault-driver"), "log", home_.log_path(), writer,
                      std::to_string(lines), gate, std::to_string(padding)});
    }

    // How often each own line ("fault <writer> <n>") appears in the log.
    std::map<std::string, int> own_lines() const {
        std::map<std::string, int> seen;
        for (const auto& message : log_messages(read_text(home_.log_path()))) {
            if (message.starts_with("fault ")) {
                ++seen[message];
            }
        }
        return seen;
    }
};

// NFD-named files that are old enough to be renamed at once.
std::vector<std::string> drop_files(const std::string& folder, const std::string& stem, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(nfd(stem + " " + std::to_string(i) + ".txt"));
        write_text(folder + "/" + names.back(), stem + std::to_string(i));
        set_age(folder + "/" + names.back(), 60);
    }
    return names;
}

// The lines of each event block follow its first line in order, nothing in between.
int whole_event_blocks(const std::string& log, int converted) {
    const auto lines = split_lines(log);
    int whole = 0;
    for (size_t i = 0; i + 6 < lines.size(); ++i) {
        if (lines[i] != "=== 수동 변환 이벤트 ===") {
            continue;
        }
        const bool in_order = lines[i + 1].starts_with("시간: ") && lines[i + 2].starts_with("대상 폴더: ") &&
                              lines[i + 3] == "성공: " + std::to_string(converted) + "개" &&
                              lines[i + 4] == "실패: 0개" && lines[i + 5].starts_with("변환된 파일: ") &&
                              lines[i + 6] == "========================";
        whole += in_order ? 1 : 0;
    }
    return whole;
}

TEST_F(LogContention, AppendsFromEveryWriterWhileTheLogRotatesLoseNoLine) {
    // Lines of today keep the log above the threshold for the whole run.
    const std::string stamp = format_log_timestamp(Clock::now());
    std::string base;
    for (int i = 0; static_cast<std::int64_t>(base.size()) < kLogRotationThreshold + 4096; ++i) {
        base += format_log_line(stamp, "base " + std::to_string(i));
    }
    write_text(home_.log_path(), base);

    auto watching = start(helper());
    ASSERT_TRUE(wait_until(
        [&] { return read_text(home_.log_path()).find("폴더 체킹 시작") != std::string::npos; }, 20s));
    const std::string gate = home_.path() + "/gate";
    std::vector<std::unique_ptr<BackgroundProcess>> drivers;
    for (int i = 0; i < 4; ++i) {
        drivers.push_back(log_driver("process-" + std::to_string(i), scale_.log_lines, gate));
    }
    // Threads of this process write until the helper and the converter are done.
    std::atomic<bool> writing{true};
    std::atomic<int> failures{0};
    std::vector<int> written(2, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            while (!exists(gate)) {
                std::this_thread::sleep_for(200us);
            }
            for (; writing || written[t] < scale_.log_lines; ++written[t]) {
                failures +=
                    append_churn_line(home_.log_path(), "thread-" + std::to_string(t), written[t]) ? 0 : 1;
            }
        });
    }
    write_text(gate, "");

    const auto arrived = drop_files(watched_, "도착한 문서", 40);
    const std::string manual = home_.make_dir("Manual");
    constexpr int kConversions = 5;
    for (int i = 0; i < kConversions; ++i) {
        const std::string folder = home_.make_dir("Manual/" + std::to_string(i));
        drop_files(folder, "손으로 바꿀 문서", 5);
        const ProcessResult run = run_process({built_program("sorvane-convert"), folder},
                                              ProcessOptions{{"HOME=" + home_.path()}, "", "", 60s});
        EXPECT_EQ(run.out, "[notification] 소르바네 변환 완료: 5개 파일이 NFC로 변환되었습니다.\n"
                           "NFC 변환 완료: 5개 성공, 0개 실패\n");
    }
    EXPECT_TRUE(renamed_in_time(watched_, arrived));
    writing = false;
    for (auto& thread : threads) {
        thread.join();
    }
    expect_clean_ends(drivers);
    stop_helper(*watching);
    EXPECT_EQ(failures, 0);

    const std::string log = read_text(home_.log_path());
    const auto seen = own_lines();
    auto expect_once = [&](const std::string& writer, int lines) {
        for (int i = 0; i < lines; ++i) {
            const auto found = seen.find(churn_line_message(writer, i));
            EXPECT_TRUE(found != seen.end() && found->second == 1) << writer << " line " << i;
        }
    };
    for (int i = 0; i < 4; ++i) {
        expect_once("process-" + std::to_string(i), scale_.log_lines);
    }
    for (int t = 0; t < 2; ++t) {
        expect_once("thread-" + std::to_string(t), written[t]);
    }
    std::cout << seen.size() << " own lines, " << log.size() << " bytes at the end" << std::endl;
    EXPECT_NE(log.find(base), std::string::npos) << "lines of today were dropped or changed";
    EXPECT_EQ(helper_renames_logged(log), static_cast<int>(arrived.size()));
    EXPECT_EQ(whole_event_blocks(log, 5), kConversions);
    const auto malformed = malformed_log_lines(log);
    EXPECT_TRUE(malformed.empty()) << malformed.size() << " malformed lines, first: " << malformed.front();
}

// Writers killed at random moments, in the middle of a line or of a rotation's
// rewrite: a killed writer may leave part of its own line (the kernel ends a write
// that spans pages when its process dies), but it must never take other lines with it.
TEST_F(LogContention, WritersKilledInTheMiddleLoseNoOtherLine) {
    const std::string stamp = format_log_timestamp(Clock::now());
    std::vector<std::string> base;
    std::string text;
    for (int i = 0; static_cast<std::int64_t>(text.size()) < kLogRotationThreshold + 4096; ++i) {
        base.push_back("base " + std::to_string(i));
        text += format_log_line(stamp, base.back());
    }
    write_text(home_.log_path(), text);
    const std::string gate = home_.path() + "/gate";
    write_text(gate, "");
    std::vector<std::string> after;
    for (int round = 0; round < 4 * scale_.rounds; ++round) {
        // Long lines cross page boundaries often; each own line follows a stale one, so
        // every line rewrites the log.
        auto driver = log_driver("killed-" + std::to_string(round), 1000000, gate, 3000);
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 60)(random_)));
        driver->send_signal(SIGKILL);
        ASSERT_TRUE(driver->wait(10s));
        after.push_back("after round " + std::to_string(round));
        ASSERT_TRUE(append_log_line(home_.log_path(), after.back(), Clock::now(), nullptr));
    }

    // A line cut short may run on into the next, so lines are looked for anywhere.
    const std::string log = read_text(home_.log_path());
    auto count = [&](const std::string& message) {
        const std::string line = "] " + message + "\n";
        int found = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
            ++found;
        }
        return found;
    };
    for (const auto& message : base) {
        EXPECT_EQ(count(message), 1) << message;
    }
    for (const auto& message : after) {
        EXPECT_EQ(count(message), 1) << message;
    }
}

} // namespace
} // namespace sorvane::test
