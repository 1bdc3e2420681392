/*
 * Puts a shell script named launchctl first on PATH and steers it through small files in the
 * script's own folder. The script logs its arguments to "calls", then looks for files named after
 * its first argument that tell it to hang, print or exit with a status. Tests write and read those
 * files between runs, so answers can change at any time. PATH belongs to the whole process, so
 * these objects must be destroyed in reverse order of construction.
 */
#include "tests/agent/fake_launchctl.h"

#include "tests/support/test_files.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::test {

FakeLaunchctl::FakeLaunchctl() {
    const std::string script = dir_.path() + "/launchctl";
    // The shell's pid is saved before exec, which keeps it, so the number is also that of the
    // sleeping process.
    write_text(script, R"SH(#!/bin/sh
dir=$(dirname "$0")
printf '%s\n' "$*" >> "$dir/calls"
sub=$1
[ -f "$dir/$sub.hang" ] && echo $$ > "$dir/$sub.pid" && exec sleep 600
[ -f "$dir/$sub.out" ] && cat "$dir/$sub.out"
[ -f "$dir/$sub.err" ] && cat "$dir/$sub.err" >&2
[ -f "$dir/$sub.status" ] && exit "$(cat "$dir/$sub.status")"
exit 0
)SH");
    ::chmod(script.c_str(), 0755);
    previous_path_ = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    ::setenv("PATH", (dir_.path() + ":" + previous_path_).c_str(), 1);
}

FakeLaunchctl::~FakeLaunchctl() {
    ::setenv("PATH", previous_path_.c_str(), 1);
}

void FakeLaunchctl::answer(const std::string& subcommand, int status, const std::string& err,
                           const std::string& out) {
    // All three files are rewritten, so nothing of an earlier answer survives.
    write_text(dir_.path() + "/" + subcommand + ".status", std::to_string(status));
    write_text(dir_.path() + "/" + subcommand + ".err", err);
    write_text(dir_.path() + "/" + subcommand + ".out", out);
}

void FakeLaunchctl::hang(const std::string& subcommand) {
    write_text(dir_.path() + "/" + subcommand + ".hang", "");
}

std::vector<std::string> FakeLaunchctl::calls() const {
    return split_lines(read_text(dir_.path() + "/calls"));
}

int FakeLaunchctl::hung_pid(const std::string& subcommand) const {
    const std::string text = read_text(dir_.path() + "/" + subcommand + ".pid");
    return text.empty() ? 0 : std::stoi(text);
}

void FakeLaunchctl::clear_calls() {
    ::unlink((dir_.path() + "/calls").c_str());
}

NoLaunchctl::NoLaunchctl() {
    previous_path_ = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    ::setenv("PATH", "/usr/bin:/bin", 1);
}

NoLaunchctl::~NoLaunchctl() {
    ::setenv("PATH", previous_path_.c_str(), 1);
}

} // namespace sorvane::test
