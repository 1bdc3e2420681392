/*
 * Builds a folder tree inside a test home, runs the helper, the converter, the scan or the main
 * window against that home, and gives back what they did. The three runs that work on the tree
 * share one inventory, taken by freeze() before the program starts, and compare the tree with it
 * afterwards. Set up files, folders and modes first, because a run freezes the tree itself if that
 * has not been done yet. A later freeze() replaces the inventory.
 */
#include "tests/badinput/stage.h"

#include "app/folders/folder_list_item_widget.h"
#include "shared/config_manager.h"
#include "shared/unicode_names.h"
#include "tests/app/support/access_rights.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace sorvane::test {

using namespace std::chrono_literals;

Stage::Stage() : watched_(home_.make_dir("Watched")) {}

Stage::~Stage() = default;

// The name is decomposed, so the appearance of its composed form shows that the helper has renamed
// it. run_helper() waits for that.
std::string Stage::sentinel() {
    return nfd("표시.txt");
}
std::string Stage::poll_sentinel() {
    return nfd("나중.txt");
}

void Stage::file(const std::string& relative, const std::string& content) {
    write_text(at(relative), content);
    // The age is set after the write, because writing would make the file new again.
    set_age(at(relative), 60);
}

void Stage::folder(const std::string& relative) {
    std::filesystem::create_directories(at(relative));
}

void Stage::mode(const std::string& relative, unsigned mode) {
    ::chmod(at(relative).c_str(), mode);
}

void Stage::freeze() {
    // Both forms are checked because an earlier run may already have composed the name. Looking
    // only for the decomposed one would then add a second sentinel.
    if (!exists(at(sentinel())) && !exists(at(to_nfc(sentinel())))) {
        file(sentinel(), "sentinel");
    }
    frozen_ = take_inventory(watched_);
}

std::set<std::string> Stage::stored() const {
    return stored_paths(watched_);
}

std::vector<std::string> Stage::command(const std::string& program, bool enforce_permissions) const {
    std::vector<std::string> argv;
    // Root ignores permission bits; without these rights in its bounding and inherited
    // sets, the program (and what it starts) meets them like any user.
    if (enforce_permissions && ::geteuid() == 0) {
        // The program path follows "--", which ends setpriv's own options, so arguments that
        // callers append later reach the program and not setpriv.
        argv = {"/usr/bin/setpriv", "--inh-caps=-dac_override,-dac_read_search",
                "--bounding-set=-dac_override,-dac_read_search", "--"};
    }
    argv.push_back(built_program(program));
    return argv;
}

void Stage::expect_nothing_lost(const std::string& program) const {
    // Without an inventory there is nothing to compare with, so the check passes silently.
    if (!frozen_) {
        return;
    }
    const auto differences = inventory_differences(*frozen_, take_inventory(watched_));
    EXPECT_TRUE(differences.empty()) << program << " changed the tree:\n"
                                     << [&] {
                                            std::string all;
                                            for (const auto& line : differences) {
                                                all += line + "\n";
                                            }
                                            return all;
                                        }();
}

void Stage::expect_log_readable(const std::string& program) const {
    struct stat st {};
    // A log that is absent or is not a regular file, such as a folder put in its place, is skipped
    // here and does not count as a failure.
    if (::stat(log_path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        EXPECT_TRUE(is_valid_utf8(read_text(log_path()))) << program << " made the central log undecodable";
    }
}

HelperRun Stage::run_helper(HelperOptions options) {
    if (!frozen_) {
        freeze();
    }
    if (options.watch) {
        // The folder has to be in the configuration before the helper starts below.
        EXPECT_TRUE(ConfigManager(home_.path()).add_checked_folder(watched_));
    }
    bool wrote_poll_sentinel = false;
    if (!options.ready) {
        // The default condition has two stages and is called repeatedly: first the sentinel must
        // turn up composed, then the poll sentinel is written once and must turn up composed too.
        // The flag stops a later call from writing the decomposed file again after the helper has
        // renamed it.
        options.ready = [&] {
            if (!exists(at(to_nfc(sentinel())))) {
                return false;
            }
            if (!wrote_poll_sentinel) {
                // The initial pass is over: a file written now is found by a poll.
                write_text(at(poll_sentinel()), "poll");
                wrote_poll_sentinel = true;
            }
            return exists(at(to_nfc(poll_sentinel())));
        };
    }
    BackgroundProcess helper(command("Sorvane-Helper", options.enforce_permissions),
                             ProcessOptions{{"HOME=" + home_.path()}, home_.path(), "", options.timeout});
    EXPECT_TRUE(wait_until(options.ready, options.timeout)) << "the helper never got ready; it printed:\n"
                                                            << helper.out() << helper.err();
    if (options.while_running) {
        options.while_running();
    }
    // Checked before SIGTERM is sent, so that an early exit is not mistaken for the requested one.
    EXPECT_TRUE(helper.running()) << "the helper ended by itself";

    HelperRun run;
    helper.send_signal(SIGTERM);
    // Its last log lines read the configuration again, which takes a while when it is huge.
    EXPECT_TRUE(helper.wait(options.timeout, &run.process));
    // Signal 0 with exit code 0 means the helper handled SIGTERM and ended normally; dying from
    // the signal would report 15 here.
    EXPECT_EQ(run.process.signal, 0) << "the helper was killed by signal " << run.process.signal;
    EXPECT_EQ(run.process.exit_code, 0);

    struct stat st {};
    if (::stat(log_path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        run.log = read_text(log_path());
        run.messages = log_messages(run.log);
    }
    expect_log_readable("the helper");
    if (options.compare_tree && frozen_) {
        // The poll sentinel was written after the freeze, so it is added to the inventory under
        // its composed name, or it would count as a difference. A caller's own ready condition
        // leaves the flag false and nothing is added.
        if (wrote_poll_sentinel) {
            frozen_->insert({to_nfc(poll_sentinel()), 'f', "poll"});
        }
        expect_nothing_lost("the helper");
    }
    return run;
}

// An empty target means the watched folder, and that folder is compared whatever the target is.
// The exit code is left for the caller to judge.
ProcessResult Stage::run_convert(bool enforce_permissions, const std::string& target) {
    if (!frozen_) {
        freeze();
    }
    std::vector<std::string> argv = command("sorvane-convert", enforce_permissions);
    argv.push_back(target.empty() ? watched_ : target);
    const ProcessResult result =
        run_process(argv, ProcessOptions{{"HOME=" + home_.path()}, home_.path(), "", 60s});
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.signal, 0) << "sorvane-convert was killed by signal " << result.signal;
    expect_log_readable("sorvane-convert");
    expect_nothing_lost("sorvane-convert");
    return result;
}

NfdScanResult Stage::run_scan(bool enforce_permissions) {
    if (!frozen_) {
        freeze();
    }
    std::optional<NfdScanResult> result;
    {
        // The inner block ends the permission enforcement before the tree is inventoried again, so
        // the comparison reads with the same rights as the freeze did.
        std::optional<PermissionBitsEnforced> enforced;
        if (enforce_permissions) {
            enforced.emplace();
        }
        result = scan_nfd_names(watched_);
    }
    expect_nothing_lost("the scan");
    EXPECT_TRUE(result.has_value());
    return result.value_or(NfdScanResult{});
}

std::unique_ptr<MainWindow> Stage::open_window() {
    auto window = std::make_unique<MainWindow>(test_context(home_.path(), agent_));
    window->show();
    // Handles the events already queued by show(), so callers get a window that has processed
    // them.
    QApplication::processEvents();
    return window;
}

std::vector<FolderRow> Stage::folder_rows(MainWindow& window) {
    std::vector<FolderRow> rows;
    const auto* list = window.findChild<QListWidget*>(QStringLiteral("folderList"));
    for (int i = 0; i < list->count(); ++i) {
        auto* row = qobject_cast<FolderListItemWidget*>(list->itemWidget(list->item(i)));
        // A row without its widget records a failure and is left out, so the result can be shorter
        // than the list and its indexes can shift.
        if (row == nullptr) {
            ADD_FAILURE() << "row " << i << " has no row widget";
            continue;
        }
        const auto* name = row->findChild<QLabel*>(QStringLiteral("folderItemName"));
        const auto* path = row->findChild<QLabel*>(QStringLiteral("folderItemPath"));
        rows.push_back({name->text(), path->text(), path->toolTip(), row->is_missing()});
    }
    return rows;
}

// The whole message must be equal: "Started" does not match "Started again", while
// has_message_starting() accepts it.
bool Stage::has_message(const HelperRun& run, const std::string& message) const {
    return std::find(run.messages.begin(), run.messages.end(), message) != run.messages.end();
}

bool Stage::has_message_starting(const HelperRun& run, const std::string& prefix) const {
    return std::any_of(run.messages.begin(), run.messages.end(),
                       [&](const std::string& m) { return m.starts_with(prefix); });
}

} // namespace sorvane::test
