// The launchd stand-in behind launchctl's command-line contract: exit statuses and
// texts, jobs started as their property lists say, keep-alive, stopping, and state
// that belongs to one home folder.
#include "tests/launchd/standin_fixture.h"
#include "tests/support/test_files.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::test {
namespace {

using namespace std::chrono_literals;

class StandinTest : public ::testing::Test {
protected:
    void TearDown() override {
        // gtest calls TearDown before home_ is destroyed, so launchctl still finds the state of
        // the jobs. Labels that are no longer loaded are booted out as well; the result is not
        // looked at.
        for (const auto& label : labels_) {
            launchctl(home_.path(), {"bootout", gui_service(label)});
        }
    }

    // The file ends up in the home's jobs folder as the label plus .plist, a path some tests spell
    // out instead of keeping the return value; extra holds further property-list keys, such as
    // RunAtLoad or ThrottleInterval.
    std::string job(const std::string& label, const std::string& script, const Json& extra = Json::object()) {
        // Recorded before the file is written or loaded, so the label counts for the clean-up from
        // the start; a set keeps it single if a test writes the same job twice.
        labels_.insert(label);
        return write_job(home_.make_dir("jobs"), label, script, extra);
    }

    ProcessResult run(const std::vector<std::string>& args) { return launchctl(home_.path(), args); }

    int pid_of(const std::string& label) { return listed_pid(run({"list", label}).out); }

    std::vector<std::string> lines_of(const std::string& file) { return split_lines(read_text(file)); }

    TempHome home_;
    std::set<std::string> labels_;
};

TEST_F(StandinTest, BootstrapListAndBootoutSpeakLaunchctl) {
    const std::string plist = job("test.sleeper", "exec sleep 600");
    auto loaded = run({"bootstrap", gui_domain(), plist});
    EXPECT_EQ(loaded.exit_code, 0);
    EXPECT_EQ(loaded.out + loaded.err, "");

    const auto listed = run({"list", "test.sleeper"});
    EXPECT_EQ(listed.exit_code, 0);
    EXPECT_NE(listed.out.find("{\n\t\"Label\" = \"test.sleeper\";\n"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("\t\"LastExitStatus\" = 0;\n"), std::string::npos) << listed.out;
    const int pid = listed_pid(listed.out);
    // Checked without waiting: bootstrap returns when the job already has its process.
    EXPECT_TRUE(process_alive(pid));
    EXPECT_NE(run({"list"}).out.find(std::to_string(pid) + "\t0\ttest.sleeper\n"), std::string::npos);

    const auto again = run({"bootstrap", gui_domain(), plist});
    EXPECT_EQ(again.exit_code, 5);
    EXPECT_EQ(again.err, "Bootstrap failed: 5: Input/output error\n");
    EXPECT_EQ(pid_of("test.sleeper"), pid); // the running job is untouched

    const auto booted_out = run({"bootout", gui_service("test.sleeper")});
    EXPECT_EQ(booted_out.exit_code, 0);
    EXPECT_EQ(booted_out.out + booted_out.err, "");
    // Also unwaited: bootout must not return before the process is gone.
    EXPECT_FALSE(process_alive(pid));

    const auto unknown = run({"list", "test.sleeper"});
    EXPECT_EQ(unknown.exit_code, 113);
    EXPECT_EQ(unknown.err, "Could not find service \"test.sleeper\" in domain for port\n");
    const auto twice = run({"bootout", gui_service("test.sleeper")});
    EXPECT_EQ(twice.exit_code, 3);
    EXPECT_EQ(twice.err, "Boot-out failed: 3: No such process\n");
}

TEST_F(StandinTest, LoadAndUnloadFailLoudly) {
    const std::string plist = job("test.loader", "exec sleep 600");
    EXPECT_EQ(run({"load", "-w", plist}).exit_code, 0);
    EXPECT_GT(pid_of("test.loader"), 0);
    const auto again = run({"load", plist});
    EXPECT_NE(again.exit_code, 0);
    EXPECT_EQ(again.err, "Load failed: 5: Input/output error\n");

    EXPECT_EQ(run({"unload", plist}).exit_code, 0);
    EXPECT_EQ(run({"list", "test.loader"}).exit_code, 113);
    const auto unload_again = run({"unload", plist});
    EXPECT_NE(unload_again.exit_code, 0);
    EXPECT_EQ(unload_again.err, "Unload failed: 5: Input/output error\n");

    const std::string missing = home_.path() + "/missing.plist";
    // Loading a missing file prints the same text as loading twice, so the message does not tell
    // the two causes apart.
    EXPECT_EQ(run({"load", missing}).err, "Load failed: 5: Input/output error\n");
    const auto bootstrap_missing = run({"bootstrap", gui_domain(), missing});
    EXPECT_EQ(bootstrap_missing.exit_code, 5);
    EXPECT_EQ(bootstrap_missing.err, "Bootstrap failed: 5: Input/output error\n");
}

TEST_F(StandinTest, RefusesForeignDomainsAndWritablePropertyLists) {
    const std::string plist = job("test.refused", "exec sleep 600");
    EXPECT_EQ(run({"bootstrap", "gui/" + std::to_string(::getuid() + 1), plist}).exit_code, 125);
    EXPECT_EQ(run({"bootstrap", "system", plist}).exit_code, 125);
    ::chmod(plist.c_str(), 0666);
    // Mode 0666 lets group and others write the file; for that alone the list is refused with 5,
    // in the caller's own domain.
    EXPECT_EQ(run({"bootstrap", gui_domain(), plist}).exit_code, 5);
    EXPECT_EQ(run({"list", "test.refused"}).exit_code, 113);
    EXPECT_EQ(run({"frobnicate"}).exit_code, 64);
}

TEST_F(StandinTest, FailingJobIsRestartedNoSoonerThanTheThrottleInterval) {
    const std::string starts = home_.path() + "/starts";
    // Each run appends its start time with fractions of a second and then fails, which is the case
    // SuccessfulExit false restarts.
    job("test.failing", "date +%s.%N >> '" + starts + "'; exit 3",
        {{"KeepAlive", {{"SuccessfulExit", false}}}, {"ThrottleInterval", 1}});
    ASSERT_EQ(run({"bootstrap", gui_domain(), home_.path() + "/jobs/test.failing.plist"}).exit_code, 0);
    ASSERT_TRUE(wait_until([&] { return lines_of(starts).size() >= 3; }, 10s));
    const auto times = lines_of(starts);
    for (size_t i = 1; i < times.size(); ++i) {
        // date runs a little after the job is started, by an amount that varies, so a true gap of
        // 1s can read slightly less; 0.95 allows for that.
        EXPECT_GE(std::stod(times[i]) - std::stod(times[i - 1]), 0.95) << i;
    }
    // The status is in wait() form, with the exit code in the second byte: 3 shifted left by 8 is
    // 768. A death by signal gives the bare signal number instead, as the SIGKILL check in the
    // next test shows.
    EXPECT_EQ(listed_exit_status(run({"list", "test.failing"}).out), 3 << 8);
}

TEST_F(StandinTest, SuccessfulExitStaysDownAndDeathBySignalComesBack) {
    const std::string starts = home_.path() + "/starts";
    job("test.clean", "echo start >> '" + starts + "'; exit 0",
        {{"KeepAlive", {{"SuccessfulExit", false}}}, {"ThrottleInterval", 1}});
    ASSERT_EQ(run({"bootstrap", gui_domain(), home_.path() + "/jobs/test.clean.plist"}).exit_code, 0);
    // With an interval of 1s a wrongly restarted job would have started again by 2.5s and added a
    // line to the file.
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(lines_of(starts).size(), 1u);
    const auto listed = run({"list", "test.clean"});
    EXPECT_EQ(listed.exit_code, 0);
    EXPECT_EQ(listed_pid(listed.out), 0);
    EXPECT_EQ(listed_exit_status(listed.out), 0);

    job("test.killed", "exec sleep 600",
        {{"KeepAlive", {{"SuccessfulExit", false}}}, {"ThrottleInterval", 1}});
    ASSERT_EQ(run({"bootstrap", gui_domain(), home_.path() + "/jobs/test.killed.plist"}).exit_code, 0);
    const int first = pid_of("test.killed");
    ASSERT_GT(first, 0);
    ::kill(first, SIGKILL);
    int second = 0;
    ASSERT_TRUE(wait_until([&] { return (second = pid_of("test.killed")) > 0 && second != first; }, 5s));
    EXPECT_EQ(listed_exit_status(run({"list", "test.killed"}).out), SIGKILL);
}

TEST_F(StandinTest, JobRunsWithItsOwnFolderOutputAndEnvironment) {
    const std::string logs = home_.make_dir("logs");
    const std::string work = home_.make_dir("work");
    const std::string plist =
        job("test.env",
            "pwd; echo \"HOME=$HOME\"; echo \"PATH=$PATH\"; echo \"FOO=$FOO\"; "
            "echo \"LEAK=$SORVANE_BUILD_DIR\"; echo oops >&2",
            {{"StandardOutPath", logs + "/out.log"},
             {"StandardErrorPath", logs + "/err.log"},
             {"WorkingDirectory", work},
             {"EnvironmentVariables", {{"FOO", "bar baz"}, {"PATH", "/usr/bin:/bin"}}}});
    ASSERT_EQ(run({"bootstrap", gui_domain(), plist}).exit_code, 0);
    ASSERT_TRUE(wait_until([&] { return lines_of(logs + "/out.log").size() == 5; }, 5s));
    EXPECT_EQ(lines_of(logs + "/out.log"),
              (std::vector<std::string>{work, "HOME=" + home_.path(), "PATH=/usr/bin:/bin:" + standin_dir(),
                                        "FOO=bar baz", "LEAK="}));
    // Appended to, never truncated.
    ASSERT_EQ(run({"bootout", gui_service("test.env")}).exit_code, 0);
    ASSERT_EQ(run({"bootstrap", gui_domain(), plist}).exit_code, 0);
    // The script writes to standard error last, so when the second line is in err.log both runs
    // have finished their output: 5 + 5 = 10 lines in out.log.
    ASSERT_TRUE(wait_until([&] { return lines_of(logs + "/err.log").size() == 2; }, 5s));
    EXPECT_EQ(lines_of(logs + "/out.log").size(), 10u);
}

TEST_F(StandinTest, OutputPathsHoldingAFifoOrALinkNeitherHoldUpTheJobNorAreWrittenThrough) {
    const std::string logs = home_.make_dir("logs");
    const std::string victim = home_.path() + "/victim.txt";
    write_text(victim, "keep\n");
    // Opening a FIFO for writing normally blocks until a reader comes, and none does here.
    ASSERT_EQ(::mkfifo((logs + "/out.log").c_str(), 0600), 0);
    std::filesystem::create_symlink(victim, logs + "/err.log");
    const std::string ran = home_.path() + "/ran";
    // touch comes after both writes, so the file appears only if neither output held the script
    // up.
    const std::string plist =
        job("test.planted", "echo out; echo err >&2; touch '" + ran + "'",
            {{"StandardOutPath", logs + "/out.log"}, {"StandardErrorPath", logs + "/err.log"}});
    ASSERT_EQ(run({"bootstrap", gui_domain(), plist}).exit_code, 0);
    EXPECT_TRUE(wait_until([&] { return std::filesystem::exists(ran); }, 5s));
    EXPECT_EQ(read_text(victim), "keep\n");
    EXPECT_TRUE(std::filesystem::is_fifo(logs + "/out.log"));
    EXPECT_TRUE(std::filesystem::is_symlink(logs + "/err.log"));
}

TEST_F(StandinTest, WithoutRunAtLoadTheJobIsLoadedButNotStarted) {
    const std::string plist = job("test.idle", "exec sleep 600", {{"RunAtLoad", false}});
    ASSERT_EQ(run({"bootstrap", gui_domain(), plist}).exit_code, 0);
    const auto listed = run({"list", "test.idle"});
    EXPECT_EQ(listed.exit_code, 0);
    EXPECT_EQ(listed_pid(listed.out), 0);
}

TEST_F(StandinTest, BootoutKillsAJobThatIgnoresTermAndItsChildren) {
    const std::string child_file = home_.path() + "/child";
    // An ignored signal stays ignored in child processes, so TERM ends neither the shell nor its
    // sleep, and KILL has to reach both.
    const std::string plist = job("test.stubborn",
                                  "trap '' TERM; sleep 600 & echo $! > '" + child_file +
                                      "'; "
                                      "while :; do sleep 1; done",
                                  {{"ExitTimeOut", 1}});
    ASSERT_EQ(run({"bootstrap", gui_domain(), plist}).exit_code, 0);
    const int pid = pid_of("test.stubborn");
    // By the time the child's pid is in the file the trap is set as well; a bootout before that
    // could end the job with TERM.
    ASSERT_TRUE(wait_until([&] { return !read_text(child_file).empty(); }, 5s));
    const int child = std::stoi(read_text(child_file));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(run({"bootout", gui_service("test.stubborn")}).exit_code, 0);
    // ExitTimeOut 1 grants the job about 1s after TERM; a quicker return would mean it was killed
    // without that time.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 900ms);
    EXPECT_FALSE(process_alive(pid));
    EXPECT_FALSE(process_alive(child));
}

// A loaded job that is not running, and a supervisor that does not answer: bootout
// gives up waiting and stops the supervisor, and signals nothing else (a job pid of 0
// must never become kill(0), the caller's own process group).
TEST_F(StandinTest, BootoutPastAHungSupervisorSignalsOnlyTheSupervisor) {
    const std::string plist = job("test.hung", "exec sleep 600", {{"RunAtLoad", false}, {"ExitTimeOut", 1}});
    ASSERT_EQ(run({"bootstrap", gui_domain(), plist}).exit_code, 0);
    // State is kept per home, user and label; the status file is JSON and holds the supervisor's
    // pid.
    const std::string status_file = home_.path() + "/.local/state/sorvane-launchd/gui-" +
                                    std::to_string(::getuid()) + "/test.hung/status";
    const int supervisor = Json::parse(read_text(status_file)).value("supervisor", 0);
    ASSERT_TRUE(process_alive(supervisor));
    // SIGSTOP cannot be caught or ignored: the supervisor stays alive and simply does not answer.
    ASSERT_EQ(::kill(supervisor, SIGSTOP), 0);

    // launchctl in a process group of its own with a bystander, as a shell runs it.
    const std::string bystander_file = home_.path() + "/bystander";
    ProcessOptions options{standin_env(home_.path()), "", "", 40s};
    // setsid starts a new session and so a new process group, which the shell, sleep and launchctl
    // share; a kill(0) from launchctl would hit all three. With -w, setsid waits and passes on the
    // exit status.
    const auto result = run_process({"/usr/bin/setsid", "-w", "/bin/sh", "-c",
                                     "sleep 600 & echo $! > '" + bystander_file + "'; launchctl bootout " +
                                         gui_service("test.hung") + "; echo \"status $?\""},
                                    options);
    ASSERT_FALSE(read_text(bystander_file).empty()) << result.out << result.err;
    const int bystander = std::stoi(read_text(bystander_file));
    EXPECT_TRUE(process_alive(bystander));
    ::kill(bystander, SIGKILL);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "status 0\n");
    EXPECT_TRUE(wait_until([&] { return !process_alive(supervisor); }, 5s));
    EXPECT_EQ(run({"list", "test.hung"}).exit_code, 113);
}

TEST_F(StandinTest, EachHomeHasItsOwnDomain) {
    TempDir other_home;
    const std::string plist = job("test.shared", "exec sleep 600");
    ASSERT_EQ(run({"bootstrap", gui_domain(), plist}).exit_code, 0);
    EXPECT_EQ(launchctl(other_home.path(), {"list", "test.shared"}).exit_code, 113);
    // Would fail with 5 if the two homes shared their state, since the label is already loaded in
    // the first.
    ASSERT_EQ(launchctl(other_home.path(), {"bootstrap", gui_domain(), plist}).exit_code, 0);
    const int mine = pid_of("test.shared");
    const int theirs = listed_pid(launchctl(other_home.path(), {"list", "test.shared"}).out);
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(launchctl(other_home.path(), {"bootout", gui_service("test.shared")}).exit_code, 0);
    EXPECT_FALSE(process_alive(theirs));
    EXPECT_TRUE(process_alive(mine));
}

// A test home removed with its jobs still loaded must not leave processes behind.
TEST_F(StandinTest, JobStopsWhenItsHomeIsGone) {
    int pid = 0;
    {
        TempDir gone_home;
        const std::string plist = write_job(gone_home.path(), "test.orphan", "exec sleep 600");
        ASSERT_EQ(launchctl(gone_home.path(), {"bootstrap", gui_domain(), plist}).exit_code, 0);
        pid = listed_pid(launchctl(gone_home.path(), {"list", "test.orphan"}).out);
        ASSERT_TRUE(process_alive(pid));
    }
    EXPECT_TRUE(wait_until([&] { return !process_alive(pid); }, 5s));
}

TEST_F(StandinTest, LoginLoadsEveryEnabledAgent) {
    const std::string agents = home_.make_dir("Library/LaunchAgents");
    // write_job does not record the label; without this line TearDown would not boot the job out.
    labels_.insert("test.login.a");
    write_job(agents, "test.login.a", "exec sleep 600");
    write_job(agents, "test.login.b", "exec sleep 600", {{"Disabled", true}});
    write_text(agents + "/broken.plist", "not a property list");
    write_text(agents + "/notes.txt", "ignored");
    const std::vector<std::string> login{standin_dir() + "/launchd-login"};
    const ProcessOptions options{standin_env(home_.path()), "", "", 40s};

    const auto first = run_process(login, options);
    EXPECT_EQ(first.exit_code, 1); // the broken one
    EXPECT_EQ(first.out, "Loaded: test.login.a\nDisabled: test.login.b\n");
    EXPECT_NE(first.err.find("broken.plist"), std::string::npos);
    EXPECT_GT(pid_of("test.login.a"), 0);
    EXPECT_EQ(run({"list", "test.login.b"}).exit_code, 113);

    // A second login leaves the running job alone and reports it, where a plain bootstrap of a
    // loaded label fails with 5.
    EXPECT_EQ(run_process(login, options).out, "Already loaded: test.login.a\nDisabled: test.login.b\n");
}

// Planted files that are no property list a login could read: a FIFO (which would
// block the login for good), a link to a device (read without end), a huge file. Each
// is skipped with its reason, and the agents after them still start.
TEST_F(StandinTest, LoginSkipsFilesThatAreNoReadablePropertyList) {
    const std::string agents = home_.make_dir("Library/LaunchAgents");
    labels_.insert("test.login.z");
    ASSERT_EQ(::mkfifo((agents + "/a-fifo.plist").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (agents + "/b-zero.plist").c_str()), 0);
    // One byte over the limit: 1 shifted left by 20 is 1048576, plus 1 gives 1048577.
    write_text(agents + "/c-huge.plist", std::string((1 << 20) + 1, ' '));
    write_job(agents, "test.login.z", "exec sleep 600");
    const auto login = run_process({standin_dir() + "/launchd-login"},
                                   ProcessOptions{standin_env(home_.path()), "", "", 20s});
    // A read that blocked or went on without end would run into the 20s limit and show up here.
    EXPECT_FALSE(login.timed_out);
    EXPECT_EQ(login.exit_code, 1);
    EXPECT_EQ(login.out, "Loaded: test.login.z\n");
    const std::vector<std::string> expected = {
        "Skipped " + agents + "/a-fifo.plist: not a regular file: '" + agents + "/a-fifo.plist'",
        "Skipped " + agents + "/b-zero.plist: [Errno 40] Too many levels of symbolic links: '" + agents +
            "/b-zero.plist' (a symbolic link is refused here)",
        "Skipped " + agents + "/c-huge.plist: [Errno 27] File too large: '" + agents +
            "/c-huge.plist' (larger than 1048576 bytes)",
    };
    // Whole lists are compared, so the order by name and the absence of further lines count too.
    EXPECT_EQ(split_lines(login.err), expected);
    EXPECT_GT(pid_of("test.login.z"), 0);
}

} // namespace
} // namespace sorvane::test
