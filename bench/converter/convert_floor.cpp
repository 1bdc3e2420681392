// The floor for the converter's benchmark: the least a program can do to rename the
// same entries as sorvane-convert. It reads each directory once, tests each name with
// the same rules and renames with one no-replace rename; it keeps no result lines,
// no visited set and no path text, and writes no log.
//
//   sorvane-convert-floor <folder>   prints the number of renamed entries
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unistd.h>
#include <vector>

namespace {

const icu::Normalizer2* nfc = nullptr;
long renamed = 0;

bool skipped_name(std::string_view name) {
    return name.starts_with(".") || name.starts_with("~$") || name.ends_with(".py") || name.ends_with(".pyc");
}

bool needs_nfc(std::string_view name, std::string* out) {
    bool ascii = true;
    for (unsigned char c : name) {
        ascii = ascii && c < 0x80;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::StringPiece piece(name.data(), static_cast<int32_t>(name.size()));
    if (ascii || nfc->isNormalizedUTF8(piece, status)) {
        return false;
    }
    out->clear();
    icu::StringByteSink<std::string> sink(out);
    nfc->normalizeUTF8(0, piece, sink, nullptr, status);
    return U_SUCCESS(status);
}

void walk(int fd) {
    // The whole listing first, so renames cannot disturb the iteration.
    std::vector<char> listing;
    char buffer[32768];
    for (ssize_t n; (n = ::getdents64(fd, buffer, sizeof buffer)) > 0;) {
        listing.insert(listing.end(), buffer, buffer + n);
    }
    std::string target;
    for (size_t at = 0; at < listing.size();) {
        const auto* entry = reinterpret_cast<const dirent64*>(listing.data() + at);
        at += entry->d_reclen;
        const std::string_view name(entry->d_name);
        if (name == "." || name == ".." || skipped_name(name) || entry->d_type == DT_LNK) {
            continue;
        }
        const bool directory = entry->d_type == DT_DIR;
        if (directory && name.ends_with(".app")) {
            continue;
        }
        const char* current = entry->d_name;
        if (needs_nfc(name, &target)) {
            if (::renameat2(fd, entry->d_name, fd, target.c_str(), RENAME_NOREPLACE) == 0) {
                ++renamed;
                current = target.c_str();
            } else if (errno == EEXIST) {
                continue;
            }
        }
        if (directory) {
            const int child = ::openat(fd, current, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) {
                walk(child);
                ::close(child);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    UErrorCode status = U_ZERO_ERROR;
    nfc = icu::Normalizer2::getNFCInstance(status);
    const int fd = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || U_FAILURE(status)) {
        std::perror(argv[1]);
        return 1;
    }
    walk(fd);
    std::printf("%ld\n", renamed);
    return 0;
}
