/*
 * Reads the saved configuration back as text, JSON or a file identity, and drains the lines stores
 * print into the fixture's stream.
 */
#include "tests/shared/config_test_support.h"

#include "tests/support/test_files.h"

#include <sys/stat.h>

namespace sorvane::test {

FileIdentity file_identity(const std::string& path) {
    FileIdentity id;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        id.inode = st.st_ino;
        id.mtime_ns = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    }
    id.bytes = read_text(path);
    return id;
}

std::string ConfigTest::config_text() const {
    return read_text(home_.config_path());
}

Json ConfigTest::stored_record() const {
    return Json::parse(config_text());
}

std::vector<std::string> ConfigTest::take_printed() {
    auto lines = split_lines(out_.str());
    // Emptying the stream makes the next call return only lines printed after this one.
    out_.str("");
    return lines;
}

} // namespace sorvane::test
