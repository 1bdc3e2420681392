/*
 * Gives the fuzz targets a fatal check and one temporary folder per process. The folder is made on
 * first request and deleted by an exit handler; abort skips such handlers, so a failed check
 * leaves the folder behind.
 */
#include "fuzz/fuzz_check.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace sorvane::fuzz {

void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

namespace {

std::string make_scratch_folder() {
    const char* const bases[] = {"/dev/shm", std::getenv("TMPDIR"), "/tmp"};
    for (const char* base : bases) {
        // The null test covers an unset TMPDIR.
        if (base == nullptr || ::access(base, W_OK) != 0) {
            continue;
        }
        std::string path = std::string(base) + "/sorvane-fuzz-XXXXXX";
        // mkdtemp replaces the X's in place, so `path` then holds the real name.
        if (::mkdtemp(path.data()) != nullptr) {
            return path;
        }
    }
    std::fprintf(stderr, "no scratch folder\n");
    std::abort();
}

} // namespace

const std::string& scratch_folder() {
    // Never destroyed, so the removal at exit still knows the path.
    static const std::string* folder = [] {
        auto* path = new std::string(make_scratch_folder());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
        return path;
    }();
    return *folder;
}

} // namespace sorvane::fuzz
