// The one option parser of the command-line programs (over getopt_long): -h/--help and
// -V/--version for every program, the program's own flags, "--" to end the options, and
// the exit statuses a shell expects for these cases.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// The status of a command line that could not be understood.
inline constexpr int kUsageExitStatus = 2;

struct CommandLineFlag {
    char short_name = 0;        // 0: only the long form
    std::string_view long_name; // without the leading "--"
};

// What a program accepts besides -h/--help and -V/--version.
struct CommandSyntax {
    std::string_view program; // shown in --version and in the error lines
    std::string_view usage;   // the whole usage text, ending with a line feed
    std::vector<CommandLineFlag> flags{};
    std::size_t min_operands = 0;
    std::size_t max_operands = std::numeric_limits<std::size_t>::max();
    // Said when more operands are given than allowed; empty for the common wording.
    std::string_view too_many_operands{};
};

struct CommandLine {
    enum class Outcome { Run, Help, Version, UsageError };
    Outcome outcome = Outcome::Run;
    std::vector<std::string> flags;    // long names of the flags given, in order
    std::vector<std::string> operands; // in order
    std::string error;                 // Korean, for UsageError

    bool has(std::string_view long_name) const;
};

// Options may stand before, between or after the operands; "--" ends them, so an
// operand may start with "-". A unique beginning of a long name counts as that name.
CommandLine parse_command_line(const CommandSyntax& syntax, const std::vector<std::string>& arguments);

// For every outcome but Run: prints what it calls for and returns the exit status
// (help and version on `out` with 0; a usage error's line and the usage on `err` with
// kUsageExitStatus). Run: prints nothing and returns -1.
int answer_command_line(const CommandSyntax& syntax, const CommandLine& line, std::ostream& out,
                        std::ostream& err);

} // namespace sorvane
