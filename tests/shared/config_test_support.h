// Fixture for the configuration store tests: a fresh home folder per test, and the
// store's printed lines captured instead of going to standard output.
#pragma once

#include "shared/config_manager.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace sorvane::test {

// What tells two versions of a file apart: a save always replaces the file by a rename.
struct FileIdentity {
    unsigned long inode = 0;
    long long mtime_ns = 0;
    std::string bytes;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity file_identity(const std::string& path);

class ConfigTest : public ::testing::Test {
protected:
    ConfigManager make_store() { return ConfigManager(home_.path(), &out_); }
    std::string config_text() const;
    Json stored_record() const; // config.json parsed as it is on disk
    // Lines printed by every store of this test so far; clears them.
    std::vector<std::string> take_printed();
    std::string temp_file() const { return home_.config_path() + ".tmp"; }

    TempHome home_;
    std::ostringstream out_;
};

} // namespace sorvane::test
