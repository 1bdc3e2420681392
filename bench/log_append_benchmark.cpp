// Cost of one helper log line (rotation check, then the append) by log size. Below
// the rotation threshold a line is one size check and one append; at or above it,
// every line first reads and decodes the whole file, even when nothing is old enough
// to go.
#include "bench/temp_log_file.h"
#include "shared/log_rotation.h"
#include "shared/log_writer.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace sorvane::bench {
namespace {

void BM_HelperLogLine(benchmark::State& state) {
    const TempLogFile log(state.range(0), "새 NFD 파일 감지: 회의록 최종본_2024.hwp", true);
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(
            append_log_line(log.path(), "자동 변환 성공: 가 → 가", Clock::now(), &error));
        // Back to the starting size, so that the log never crosses the threshold.
        state.PauseTiming();
        benchmark::DoNotOptimize(::truncate(log.path().c_str(), state.range(0)));
        state.ResumeTiming();
    }
}

BENCHMARK(BM_HelperLogLine)
    ->Arg(kLogRotationThreshold / 2)
    ->Arg(kLogRotationThreshold)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace sorvane::bench

BENCHMARK_MAIN();
