// Stand-in for macOS launchd (per-user agents): the keys of an agent's property list
// that the stand-in honours, read from the file.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::launchd {

enum class KeepAliveRule {
    Never,        // absent or false
    Always,       // true
    AfterFailure, // {SuccessfulExit: false}: after a non-zero exit or a death by signal
    AfterSuccess, // {SuccessfulExit: true}: after exit status 0
};

struct JobDefinition {
    std::string label;
    std::vector<std::string> program_arguments; // Program, when given, replaces the path to run
    std::string program;
    bool run_at_load = false;
    bool disabled = false;
    KeepAliveRule keep_alive = KeepAliveRule::Never;
    int throttle_interval = 10; // seconds between two starts
    int exit_timeout = 10;      // seconds between SIGTERM and SIGKILL when stopped
    std::string standard_out_path;
    std::string standard_error_path;
    std::string working_directory;
    std::map<std::string, std::string> environment;

    // The path that is executed.
    const std::string& executable() const { return program.empty() ? program_arguments.front() : program; }
};

// Far above any agent's property list.
inline constexpr size_t kMaxJobDefinitionBytes = 1u << 20;

// Reads an XML or binary property list: a regular file (a symbolic link is not
// followed) of at most kMaxJobDefinitionBytes. nullopt with `error` set when the file
// is anything else, cannot be read or lacks a Label or a program to run.
std::optional<JobDefinition> read_job_definition(const std::string& path, std::string* error);

// The same from the file's bytes; `path` only names the file in the error.
std::optional<JobDefinition> parse_job_definition(std::string_view bytes, const std::string& path,
                                                  std::string* error);

} // namespace sorvane::launchd
