// sorvane-watch-limit-bench [entries=100000] [limit=1000]: the folder checker on a
// generated tree with fewer watches allowed than the tree has folders (the limit is
// given to its inotify source, so nothing of the machine's own limit changes). Reports
// the fall-back lines it logged, the time until a new NFD file three folders down is
// renamed, and the process's CPU per second while idle (then walking at every poll).
#include "bench/tree_generator.h"
#include "helper/folder_checker.h"
#include "helper/folder_snapshot.h"
#include "helper/inotify_change_source.h"
#include "shared/config_manager.h"
#include "shared/log_format.h"
#include "shared/paths.h"
#include "shared/unicode_names.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using sorvane::join_path;

double cpu_seconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

size_t nfd_entries(const std::string& tree) {
    std::string error;
    const sorvane::FolderSnapshot snapshot = sorvane::take_folder_snapshot(tree, &error);
    size_t count = 0;
    for (size_t i = 0; i < snapshot.size(); ++i) {
        count += snapshot.record(i).is_nfd ? 1 : 0;
    }
    return count;
}

size_t lines_containing(const std::string& log, const std::string& part) {
    std::ifstream in(log);
    size_t count = 0;
    for (std::string line; std::getline(in, line);) {
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

} // namespace

int main(int argc, char** argv) {
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
    const size_t limit = argc > 2 ? static_cast<size_t>(std::atol(argv[2])) : 1000;
    std::string pattern = (std::filesystem::temp_directory_path() / "sorvane-limit-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return 1;
    }
    const std::string base = pattern;
    const std::string home = join_path(base, "home");
    const std::string tree = join_path(base, "tree");
    std::filesystem::create_directories(tree);
    const sorvane::bench::TreeSummary summary = sorvane::bench::generate_tree(tree, entries);
    std::printf("tree: %s\n", sorvane::bench::describe(summary).c_str());

    std::ostringstream printed;
    auto* checker = new sorvane::FolderChecker(
        home, printed, [limit](int) { return sorvane::InotifyChangeSource::create(limit); });
    sorvane::ConfigManager config(home);
    config.add_checked_folder(tree);
    const std::string log = config.log_file_path();
    const auto start = std::chrono::steady_clock::now();
    checker->start_checking();

    // Settled: the generated NFD names converted (a count that stops falling).
    size_t previous = SIZE_MAX;
    for (int steady = 0; steady < 3;) {
        std::this_thread::sleep_for(3s);
        const size_t now = nfd_entries(tree);
        steady = now == previous ? steady + 1 : 0;
        previous = now;
    }
    std::printf("settled after %.0f s, %zu NFD entries left (clashes)\n", seconds_since(start), previous);

    const double cpu0 = cpu_seconds();
    const auto idle_start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(20s);
    const double idle_cpu = (cpu_seconds() - cpu0) / seconds_since(idle_start);

    // A folder three levels down, created now: walking finds it.
    const std::string deep = join_path(tree, "limit-bench/a/b");
    std::filesystem::create_directories(deep);
    const std::string name = sorvane::to_nfd("한도 넘은 폴더의 파일.txt");
    std::ofstream(join_path(deep, name)) << "x";
    const auto written = std::chrono::steady_clock::now();
    const std::string renamed = join_path(deep, sorvane::to_nfc(name));
    while (!std::filesystem::exists(renamed) && seconds_since(written) < 60) {
        std::this_thread::sleep_for(10ms);
    }
    const double latency = seconds_since(written);

    std::printf("watch limit %zu (tree has %d folders): %zu limit line(s); new file renamed after %.2f s%s; "
                "idle CPU %.3f s per second (walking at every poll)\n",
                limit, summary.folders + 1, lines_containing(log, "fs.inotify.max_user_watches"), latency,
                std::filesystem::exists(renamed) ? "" : " (NOT renamed)", idle_cpu);
    checker->stop_checking();
    std::this_thread::sleep_for(2s); // the folder thread ends after its pause
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
    // The checker stays: a folder thread may still be finishing its last pause.
    return 0;
}
