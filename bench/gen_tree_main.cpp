// sorvane-gen-tree <dir> <entries> [seed]: creates a synthetic tree for the benchmarks
// and prints a one-line summary.
#include "bench/tree_generator.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

// Checks the arguments, prepares an empty target folder and hands it to the generator with the
// entry count and seed, which is 1 unless given. Only the generation itself is timed. The exit
// code is 2 for bad arguments and 1 when the folder is not empty or an exception is caught.
int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: sorvane-gen-tree <dir> <entries> [seed]\n");
        return 2;
    }
    const std::string root = argv[1];
    char* end = nullptr;
    const long entries = std::strtol(argv[2], &end, 10);
    // Parsing "12x" stops at the x, so it is refused. The upper limit also catches overflow, where
    // strtol returns LONG_MAX, and keeps the later cast to int in range.
    if (*end != '\0' || entries < 0 || entries > 10000000) {
        std::fprintf(stderr, "sorvane-gen-tree: entries must be a number from 0 to 10000000\n");
        return 2;
    }
    unsigned long seed = 1;
    if (argc == 4) {
        seed = std::strtoul(argv[3], &end, 10);
        if (*end != '\0') {
            std::fprintf(stderr, "sorvane-gen-tree: seed must be a number\n");
            return 2;
        }
    }
    try {
        // Comes before the emptiness test because is_empty throws on a path that does not exist.
        std::filesystem::create_directories(root);
        if (!std::filesystem::is_empty(root)) {
            std::fprintf(stderr, "sorvane-gen-tree: %s is not empty\n", root.c_str());
            return 1;
        }
        const auto start = std::chrono::steady_clock::now();
        const auto summary =
            sorvane::bench::generate_tree(root, static_cast<int>(entries), static_cast<std::uint32_t>(seed));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("%s (seed %lu): %s; %.2f s\n", root.c_str(), seed,
                    sorvane::bench::describe(summary).c_str(), took.count());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sorvane-gen-tree: %s\n", e.what());
        return 1;
    }
    return 0;
}
