// The helper's tree of one folder in memory: heap in use and resident size after the
// first walk and after a verification walk, watches included.
//
//   sorvane-tree-memory <folder> [walks=2]
#include "helper/folder_tree.h"
#include "helper/free_memory.h"
#include "helper/inotify_change_source.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace {

// strtol skips the padding after the colon and stops at the unit, so "VmRSS:   5120 kB" gives
// 5120. A key that is not listed gives -1.
long status_kib(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line)) {
        if (line.starts_with(prefix)) {
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
        }
    }
    return -1;
}

// The allocator figures are taken before the status file is read, so the allocations of that
// reading stay out of them. Bytes are divided by 1048576 and KiB by 1024 to print MiB.
void report(const char* when, const sorvane::FolderTree& tree) {
    const struct mallinfo2 info = ::mallinfo2();
    std::printf("%-28s heap in use %7.1f MiB, VmRSS %7.1f MiB, VmHWM %7.1f MiB, %zu NFD\n", when,
                static_cast<double>(info.uordblks) / 1048576.0,
                static_cast<double>(status_kib("VmRSS")) / 1024.0,
                static_cast<double>(status_kib("VmHWM")) / 1024.0, tree.nfd_total());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [walks=2]\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    // Text that is not a number gives 0, and then just the "at start" line is printed.
    const int walks = argc > 2 ? std::atoi(argv[2]) : 2;
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        std::perror(root.c_str());
        return 1;
    }
    report("at start", sorvane::FolderTree());
    std::unique_ptr<sorvane::ChangeSource> source = sorvane::InotifyChangeSource::create();
    // The tree gets a bare pointer, so the source is declared first and destroyed last.
    sorvane::FolderTree tree(source.get());
    for (int walk = 1; walk <= walks; ++walk) {
        tree.rebuild(fd, root, static_cast<uint32_t>(walk));
        // Done before the report, so VmRSS is read afterwards; VmHWM is a peak and does not fall
        // with it.
        sorvane::give_back_free_memory();
        report(walk == 1 ? "after the first walk" : "after a verification walk", tree);
    }
    ::close(fd);
    return 0;
}
