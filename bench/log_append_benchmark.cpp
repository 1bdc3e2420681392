// Cost of one helper log line (rotation check, then the append) by log size. Below
// the rotation threshold a line is one size check and one append; at or above it,
// every line first reads and decodes the whole file, even when nothing is old enough
// to go.
#include "shared/file_io.h"
#include "shared/log_rotation.h"
#include "shared/log_writer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace sorvane::bench {
namespace {

class LogFile {
public:
    explicit LogFile(std::int64_t size) {
        std::string pattern = (std::filesystem::temp_directory_path() / "sorvane-log-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        dir_ = pattern;
        path_ = dir_ + "/sorvane.log";
        // Lines of today: rotation reads them all and keeps them all.
        const std::string line =
            format_log_line(format_log_timestamp(Clock::now()), "새 NFD 파일 감지: 회의록 최종본_2024.hwp");
        std::string text;
        while (static_cast<std::int64_t>(text.size()) < size) {
            text += line;
        }
        text.resize(static_cast<size_t>(size)); // the size the benchmark cuts back to
        text.back() = '\n';
        std::string error;
        write_file_synced(path_, text, &error);
    }
    ~LogFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string dir_;
    std::string path_;
};

void BM_HelperLogLine(benchmark::State& state) {
    const LogFile log(state.range(0));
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
