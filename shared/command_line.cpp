#include "shared/command_line.h"

#include "shared/build_settings.h"
#include "shared/log_format.h"

#include <getopt.h>
#include <ostream>

namespace sorvane {
namespace {

constexpr int kHelp = 'h';
constexpr int kVersion = 'V';
// Flags without a short form are told apart by their place in the syntax, above every
// character value.
constexpr int kLongOnlyBase = 0x100;

} // namespace

bool CommandLine::has(std::string_view long_name) const {
    for (const std::string& flag : flags) {
        if (flag == long_name) {
            return true;
        }
    }
    return false;
}

CommandLine parse_command_line(const CommandSyntax& syntax, const std::vector<std::string>& arguments) {
    // getopt_long permutes its vector and keeps its state in globals: it gets a copy,
    // and a fresh start (optind = 0) every time.
    std::vector<std::string> storage;
    storage.reserve(arguments.size() + 1);
    storage.emplace_back(syntax.program);
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : storage) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    // A leading ':' in the short options: a missing argument is told apart from an
    // unknown option (none of ours takes one, but the parser must never print itself).
    std::string short_options = ":hV";
    std::vector<std::string> long_names;
    std::vector<option> long_options;
    long_options.push_back({"help", no_argument, nullptr, kHelp});
    long_options.push_back({"version", no_argument, nullptr, kVersion});
    for (std::size_t i = 0; i < syntax.flags.size(); ++i) {
        long_names.emplace_back(syntax.flags[i].long_name);
    }
    for (std::size_t i = 0; i < syntax.flags.size(); ++i) {
        const char short_name = syntax.flags[i].short_name;
        if (short_name != 0) {
            short_options += short_name;
        }
        long_options.push_back({long_names[i].c_str(), no_argument, nullptr,
                                short_name != 0 ? short_name : kLongOnlyBase + static_cast<int>(i)});
    }
    long_options.push_back({nullptr, 0, nullptr, 0});

    CommandLine line;
    bool help = false;
    bool version = false;
    const int count = static_cast<int>(storage.size());
    optind = 0;
    opterr = 0;
    for (;;) {
        const int code =
            ::getopt_long(count, argv.data(), short_options.c_str(), long_options.data(), nullptr);
        if (code == -1) {
            break;
        }
        if (code == kHelp) {
            help = true;
        } else if (code == kVersion) {
            version = true;
        } else if (code == '?' || code == ':') {
            if (line.outcome != CommandLine::Outcome::UsageError) {
                line.outcome = CommandLine::Outcome::UsageError;
                // An unknown letter is named alone; anything else (an unknown,
                // ambiguous or misused long option) by its whole word, which the
                // parser has passed.
                const bool unknown_letter =
                    optopt > 0 && optopt < kLongOnlyBase &&
                    short_options.find(static_cast<char>(optopt)) == std::string::npos;
                const std::string word = unknown_letter
                                             ? std::string("-") + static_cast<char>(optopt)
                                             : std::string(argv[static_cast<std::size_t>(optind - 1)]);
                line.error = std::string(syntax.program) + ": 알 수 없는 옵션: " + terminal_safe_text(word);
            }
        } else {
            for (std::size_t i = 0; i < syntax.flags.size(); ++i) {
                const CommandLineFlag& flag = syntax.flags[i];
                if (code == (flag.short_name != 0 ? flag.short_name : kLongOnlyBase + static_cast<int>(i))) {
                    line.flags.push_back(long_names[i]);
                }
            }
        }
    }
    // The vector is in its permuted order now: the operands are at its end.
    for (int i = optind; i < count; ++i) {
        line.operands.emplace_back(argv[static_cast<std::size_t>(i)]);
    }
    if (line.outcome == CommandLine::Outcome::UsageError) {
        return line;
    }
    // Asking for help or the version is answered whatever else the line holds.
    if (help) {
        line.outcome = CommandLine::Outcome::Help;
    } else if (version) {
        line.outcome = CommandLine::Outcome::Version;
    } else if (line.operands.size() > syntax.max_operands) {
        line.outcome = CommandLine::Outcome::UsageError;
        line.error = std::string(syntax.program) + ": " +
                     (syntax.too_many_operands.empty() ? std::string("인자가 너무 많습니다")
                                                       : std::string(syntax.too_many_operands));
    } else if (line.operands.size() < syntax.min_operands) {
        line.outcome = CommandLine::Outcome::UsageError;
        line.error = std::string(syntax.program) + ": 인자가 부족합니다";
    }
    return line;
}

int answer_command_line(const CommandSyntax& syntax, const CommandLine& line, std::ostream& out,
                        std::ostream& err) {
    switch (line.outcome) {
    case CommandLine::Outcome::Run:
        return -1;
    case CommandLine::Outcome::Help:
        out << syntax.usage << std::flush;
        return 0;
    case CommandLine::Outcome::Version:
        out << syntax.program << ' ' << build::kVersion << '\n' << std::flush;
        return 0;
    case CommandLine::Outcome::UsageError:
        break;
    }
    err << line.error << '\n' << syntax.usage << std::flush;
    return kUsageExitStatus;
}

} // namespace sorvane
