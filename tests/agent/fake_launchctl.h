// A scripted launchctl put first on the search path: it records every call and
// answers each sub-command with the status, texts and delay a test chose.
#pragma once

#include "tests/support/temp_home.h"

#include <string>
#include <vector>

namespace sorvane::test {

class FakeLaunchctl {
public:
    FakeLaunchctl();  // installs the script and puts its folder first on PATH
    ~FakeLaunchctl(); // restores PATH

    // The answer to one sub-command ("bootstrap", "load", ...); default: status 0, silent.
    void answer(const std::string& subcommand, int status, const std::string& err = "",
                const std::string& out = "");
    void hang(const std::string& subcommand);          // never answers
    int hung_pid(const std::string& subcommand) const; // the process that hung, 0 if none
    // Every call so far, one line per call: the arguments joined by spaces.
    std::vector<std::string> calls() const;
    void clear_calls();
    const std::string& dir() const { return dir_.path(); }

private:
    TempDir dir_;
    std::string previous_path_;
};

// PATH without any launchctl: only the folder of basic tools.
class NoLaunchctl {
public:
    NoLaunchctl();
    ~NoLaunchctl();

private:
    std::string previous_path_;
};

} // namespace sorvane::test
