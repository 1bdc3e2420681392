// A central log of a given size in a temporary folder of its own, for the benchmarks of
// its writers and readers; removed with its folder at the end.
#pragma once

#include "shared/file_io.h"
#include "shared/log_format.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace sorvane::bench {

class TempLogFile {
public:
    // At least `size` bytes of today's lines carrying `message`; cut to exactly `size`
    // (still ending in a line feed) when `exact`.
    TempLogFile(std::int64_t size, std::string_view message, bool exact) {
        std::string pattern = (std::filesystem::temp_directory_path() / "sorvane-log-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        dir_ = pattern;
        path_ = dir_ + "/sorvane.log";
        const std::string line = format_log_line(format_log_timestamp(Clock::now()), message);
        std::string text;
        while (static_cast<std::int64_t>(text.size()) < size) {
            text += line;
        }
        if (exact && !text.empty()) {
            text.resize(static_cast<size_t>(size));
            text.back() = '\n';
        }
        std::string error;
        write_file_synced(path_, text, &error);
    }
    ~TempLogFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempLogFile(const TempLogFile&) = delete;
    TempLogFile& operator=(const TempLogFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string dir_;
    std::string path_;
};

} // namespace sorvane::bench
