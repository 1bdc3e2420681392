// The one option parser: which command lines run, which are answered, and the texts and
// statuses of the answers; and Sorvane-Helper, which takes nothing but -h and -V.
#include "shared/build_settings.h"
#include "shared/command_line.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <sstream>

namespace sorvane {
namespace {

// Checks the option parser in process, then the built helper as a child process. In the first
// test, a table compares the fields parse_command_line fills in, and a lambda passes the same
// parser's result on to answer_command_line to compare status and both output streams. Both halves
// use this syntax, so its two flags, one without a short letter, and its limit of two operands
// decide the expected values.
const CommandSyntax kSyntax{.program = "prog",
                            .usage = "사용법: prog\n",
                            .flags = {{'n', "dry-run"}, {0, "json"}},
                            .max_operands = 2};

TEST(CommandLine, ParsesAndAnswers) {
    using Outcome = CommandLine::Outcome;
    struct Case {
        std::vector<std::string> arguments;
        Outcome outcome;
        std::vector<std::string> flags;
        std::vector<std::string> operands;
        std::string error;
    };
    // Parsing goes on after a help option: in "x --help --bogus" the later unknown option turns
    // the answer into a usage error. Too many operands do not: "-h a b c" is still Help with three
    // operands where two are allowed. Grouped letters are taken one by one, so "-nx" accepts n and
    // then reports "-x".
    const Case cases[] = {
        {{}, Outcome::Run, {}, {}, ""},
        {{"a", "-n", "b", "--json"}, Outcome::Run, {"dry-run", "json"}, {"a", "b"}, ""},
        {{"--dry", "--js"}, Outcome::Run, {"dry-run", "json"}, {}, ""}, // unique beginnings
        {{"--", "-n", "--json"}, Outcome::Run, {}, {"-n", "--json"}, ""},
        {{"-", "a b\nc"}, Outcome::Run, {}, {"-", "a b\nc"}, ""},
        {{"x", "--help", "--bogus"}, Outcome::UsageError, {}, {"x"}, "prog: 알 수 없는 옵션: --bogus"},
        {{"-h", "a", "b", "c"}, Outcome::Help, {}, {"a", "b", "c"}, ""},
        {{"-V"}, Outcome::Version, {}, {}, ""},
        {{"-nx"}, Outcome::UsageError, {"dry-run"}, {}, "prog: 알 수 없는 옵션: -x"},
        {{"--json=1"}, Outcome::UsageError, {}, {}, "prog: 알 수 없는 옵션: --json=1"},
        {{"--\xff\n"}, Outcome::UsageError, {}, {}, "prog: 알 수 없는 옵션: --\\xFF\\x0A"},
        {{"a", "b", "c"}, Outcome::UsageError, {}, {"a", "b", "c"}, "prog: 인자가 너무 많습니다"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandLine line = parse_command_line(kSyntax, c.arguments);
        EXPECT_EQ(line.outcome, c.outcome);
        // A row's flags count only when the line parsed; for "-nx" the listed dry-run is not
        // compared. Operands and error text are compared for every row.
        if (c.outcome != Outcome::UsageError) {
            EXPECT_EQ(line.flags, c.flags);
        }
        EXPECT_EQ(line.operands, c.operands);
        EXPECT_EQ(line.error, c.error);
    }

    // Returns status, standard output and standard error together, so one comparison also shows
    // that the other stream stayed empty.
    const auto answer = [](const std::vector<std::string>& arguments) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = answer_command_line(kSyntax, parse_command_line(kSyntax, arguments), out, err);
        return std::make_tuple(status, out.str(), err.str());
    };
    EXPECT_EQ(answer({"--help"}), std::make_tuple(0, std::string("사용법: prog\n"), std::string()));
    EXPECT_EQ(answer({"--version"}),
              std::make_tuple(0, std::string("prog ") + build::kVersion + "\n", std::string()));
    EXPECT_EQ(answer({"-q"}),
              std::make_tuple(2, std::string(), std::string("prog: 알 수 없는 옵션: -q\n사용법: prog\n")));
    // -1 lies outside the answers' statuses 0 and 2: nothing was answered and the program should
    // go on to run.
    EXPECT_EQ(std::get<0>(answer({"a"})), -1);
}

// The helper answers and ends; it never starts watching for an argument.
TEST(HelperCommandLine, AnswersHelpAndVersionAndRefusesAnythingElse) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out_starts;
        std::string err_starts;
    };
    const Case cases[] = {
        {{"--help"}, 0, "사용법: Sorvane-Helper", ""},
        {{"-V"}, 0, std::string("Sorvane-Helper ") + build::kVersion + "\n", ""},
        {{"--watch"}, 2, "", "Sorvane-Helper: 알 수 없는 옵션: --watch\n사용법: "},
        {{"/some/folder"}, 2, "", "Sorvane-Helper: 인자가 너무 많습니다\n사용법: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        // A new home for each case, so a configuration folder found at the end can only come from
        // this run.
        test::TempHome home;
        std::vector<std::string> argv = {test::built_program("Sorvane-Helper")};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        test::ProcessOptions options;
        options.env = {"HOME=" + home.path()};
        // A helper that began watching would not end by itself; the limit bounds the wait.
        options.timeout = std::chrono::seconds(10);
        const test::ProcessResult result = test::run_process(argv, options);
        EXPECT_EQ(result.exit_code, c.status);
        EXPECT_TRUE(result.out.starts_with(c.out_starts)) << result.out;
        // Every text starts with an empty string, so the check above proves nothing for rows
        // without expected output; this one demands that output be empty exactly there.
        EXPECT_EQ(result.out.empty(), c.out_starts.empty()) << result.out;
        EXPECT_TRUE(result.err.starts_with(c.err_starts)) << result.err;
        EXPECT_FALSE(test::exists(home.config_dir())) << "the helper started";
    }
}

} // namespace
} // namespace sorvane
