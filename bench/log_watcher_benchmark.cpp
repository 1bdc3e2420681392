// The window's log watcher, which runs every NotificationsController::kPollInterval for
// as long as the application is open: the idle tick (nothing new in a log of a given
// size), a tick that finds a few new helper lines to announce, and a tick that finds one
// batch of many renames (the helper writes it as one line; this is why the watcher has a
// thread of its own).
#include "app/central_log/log_watcher.h"
#include "bench/temp_log_file.h"
#include "shared/log_format.h"
#include "shared/log_protocol.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace sorvane::bench {
namespace {

std::string log_line(std::string_view message) {
    return format_log_line(format_log_timestamp(Clock::now()), message);
}

constexpr std::string_view kRenamed = "자동 변환 성공: 회의록 최종본_2024.hwp → 회의록 최종본_2024.hwp";

// Nothing was written since the last tick: one size check.
void BM_IdleTick(benchmark::State& state) {
    const TempLogFile log(state.range(0), kRenamed, false);
    LogWatcher watcher(log.path());
    for (auto _ : state) {
        benchmark::DoNotOptimize(watcher.poll());
    }
}
BENCHMARK(BM_IdleTick)->Arg(0)->Arg(1 << 20)->Arg(5 << 20)->Unit(benchmark::kMicrosecond);

// The helper wrote `range(0)` lines since the last tick (half of them announced).
void BM_TickWithNewLines(benchmark::State& state) {
    const TempLogFile log(1 << 20, kRenamed, false);
    LogWatcher watcher(log.path());
    std::string lines;
    for (int i = 0; i < state.range(0); ++i) {
        lines += log_line(i % 2 == 0 ? "자동 변환 성공: 가 → 가" : "폴더 확인 중");
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(log.path(), std::ios::app) << lines;
        state.ResumeTiming();
        benchmark::DoNotOptimize(watcher.poll());
    }
}
BENCHMARK(BM_TickWithNewLines)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The helper renamed `range(0)` entries in one poll and wrote them as its summary lines.
void BM_TickWithOneBatch(benchmark::State& state) {
    const TempLogFile log(1 << 20, kRenamed, false);
    LogWatcher watcher(log.path());
    std::vector<std::string> items;
    for (int i = 0; i < state.range(0); ++i) {
        const std::string name = "회의록 최종본_" + std::to_string(i) + ".hwp";
        items.push_back(renamed_item(name, name));
    }
    std::string line;
    for (const std::string& message : renamed_messages(items)) {
        line += format_log_form_line("2025-03-01 09:05:07", message);
    }
    state.counters["batch_MiB"] = static_cast<double>(line.size()) / (1 << 20);
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(log.path(), std::ios::app) << line;
        state.ResumeTiming();
        benchmark::DoNotOptimize(watcher.poll());
    }
}
BENCHMARK(BM_TickWithOneBatch)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace sorvane::bench

BENCHMARK_MAIN();
