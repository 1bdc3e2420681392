// One snapshot of a watched folder (take_folder_snapshot) on synthetic trees
// of 10,000 and 100,000 entries, against the floor: a minimal walk that stats the same
// entries and keeps the same records. SnapshotOverFloor runs both in turn in the same
// run and reports the ratio of their median times.
#include "bench/floor_walk.h"
#include "bench/tree_generator.h"
#include "helper/folder_snapshot.h"
#include "shared/paths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <time.h>
#include <tuple>

namespace sorvane::bench {
namespace {

// The trees live in one temporary folder, removed at exit.
class Workspace {
public:
    Workspace() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sorvane-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        base_ = pattern;
    }
    ~Workspace() {
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }

    // The tree of `entries` entries (seed 1), created on first use.
    const std::string& tree(int entries) {
        auto found = trees_.find(entries);
        if (found == trees_.end()) {
            const std::string root = join_path(base_, "tree-" + std::to_string(entries));
            std::filesystem::create_directories(root);
            generate_tree(root, entries, 1);
            found = trees_.emplace(entries, root).first;
        }
        return found->second;
    }

private:
    std::string base_;
    std::map<int, std::string> trees_;
};

Workspace& workspace() {
    static Workspace instance;
    return instance;
}

// The snapshot a folder pass starts from.
FolderSnapshot snapshot_of(const std::string& root) {
    std::string error;
    return take_folder_snapshot(root, &error);
}

using Record = std::tuple<std::string, double, bool>;

std::vector<Record> sorted_records(const FolderSnapshot& snapshot) {
    std::vector<Record> out;
    for (size_t i = 0; i < snapshot.size(); ++i) {
        out.emplace_back(std::string(snapshot.path(i)), snapshot.record(i).mtime, snapshot.record(i).is_nfd);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<Record> sorted_records(const FloorRecords& floor) {
    std::vector<Record> out;
    for (const auto& r : floor.records) {
        out.emplace_back(std::string(floor.path(r)), r.mtime, r.is_nfd);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Both walks must keep the same records, or the comparison means nothing.
bool same_records(benchmark::State& state, const std::string& root) {
    const auto snapshot = sorted_records(snapshot_of(root));
    const auto floor = sorted_records(floor_walk(root));
    if (snapshot != floor) {
        state.SkipWithError("the snapshot and the floor walk keep different records");
        return false;
    }
    state.counters["records"] = static_cast<double>(snapshot.size());
    return true;
}

void BM_Snapshot(benchmark::State& state) {
    const std::string& root = workspace().tree(static_cast<int>(state.range(0)));
    if (!same_records(state, root)) {
        return;
    }
    for (auto _ : state) {
        FolderSnapshot snapshot = snapshot_of(root);
        benchmark::DoNotOptimize(snapshot.size());
    }
}

void BM_Floor(benchmark::State& state) {
    const std::string& root = workspace().tree(static_cast<int>(state.range(0)));
    if (!same_records(state, root)) {
        return;
    }
    for (auto _ : state) {
        FloorRecords floor = floor_walk(root);
        benchmark::DoNotOptimize(floor.records.size());
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Wall-clock and CPU time of one call, in seconds.
struct Took {
    double wall;
    double cpu;
};

double thread_cpu_seconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

template <typename Walk> Took timed(Walk&& walk) {
    const double cpu = thread_cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    walk();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            thread_cpu_seconds() - cpu};
}

// Snapshot and floor alternate (their order swapping every round), so both see the
// same machine load. Reported: median wall-clock and CPU times of each and their
// ratios; the benchmark's own time is the snapshot's.
void BM_SnapshotOverFloor(benchmark::State& state) {
    const std::string& root = workspace().tree(static_cast<int>(state.range(0)));
    if (!same_records(state, root)) {
        return;
    }
    std::vector<double> snapshot_wall, snapshot_cpu, floor_wall, floor_cpu;
    const auto run_floor = [&] {
        const Took took = timed([&] { benchmark::DoNotOptimize(floor_walk(root).records.size()); });
        floor_wall.push_back(took.wall);
        floor_cpu.push_back(took.cpu);
    };
    bool floor_first = true;
    for (auto _ : state) {
        if (floor_first) {
            run_floor();
        }
        const Took took = timed([&] { benchmark::DoNotOptimize(snapshot_of(root).size()); });
        snapshot_wall.push_back(took.wall);
        snapshot_cpu.push_back(took.cpu);
        if (!floor_first) {
            run_floor();
        }
        floor_first = !floor_first;
        state.SetIterationTime(took.wall);
    }
    const auto ms = [](const std::vector<double>& v) { return median(v) * 1e3; };
    state.counters["snapshot_ms"] = ms(snapshot_wall);
    state.counters["floor_ms"] = ms(floor_wall);
    state.counters["ratio"] = ms(snapshot_wall) / ms(floor_wall);
    state.counters["snapshot_cpu_ms"] = ms(snapshot_cpu);
    state.counters["floor_cpu_ms"] = ms(floor_cpu);
    state.counters["cpu_ratio"] = ms(snapshot_cpu) / ms(floor_cpu);
}

BENCHMARK(BM_Snapshot)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Enough rounds at each size for stable medians on a busy machine.
BENCHMARK(BM_SnapshotOverFloor)->Arg(10000)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotOverFloor)->Arg(100000)->Iterations(16)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sorvane::bench

BENCHMARK_MAIN();
