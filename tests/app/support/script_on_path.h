// A small shell script standing in for a command: written into a temporary folder that
// goes first on the search path while the object lives.
#pragma once

#include "tests/support/temp_home.h"

#include <string>

namespace sorvane::test {

class ScriptOnPath {
public:
    // `body` follows the "#!/bin/sh" line.
    ScriptOnPath(const std::string& command, const std::string& body);
    ~ScriptOnPath(); // restores the search path
    ScriptOnPath(const ScriptOnPath&) = delete;
    ScriptOnPath& operator=(const ScriptOnPath&) = delete;

    const std::string& dir() const { return dir_.path(); }

private:
    TempDir dir_;
    std::string previous_path_;
};

} // namespace sorvane::test
