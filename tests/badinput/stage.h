// One run of the bad-input table: a fresh home with a watched folder, the input a row
// builds in it, and the programs the row is tried against: the helper and
// sorvane-convert as real processes, the NFD scan and the window's folder list in this
// process. Every run checks what holds for any input: the program did not crash, the
// tree lost nothing (every entry is still there once, under its old or its NFC name,
// unchanged), and what it wrote to the central log is UTF-8.
#pragma once

#include "app/main_window/main_window.h"
#include "app/scan/nfd_scan.h"
#include "tests/app/support/app_test_support.h"
#include "tests/badinput/tree_inventory.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sorvane::test {

struct HelperRun {
    ProcessResult process;             // after it was asked to stop
    std::string log;                   // the central log's text (empty when it is no file)
    std::vector<std::string> messages; // its time-stamped lines' messages
};

struct HelperOptions {
    bool watch = true;                // the watched folder is in the configuration
    bool enforce_permissions = false; // folder permissions hold although tests run as root
    // Until when the helper runs: by default until the initial pass renamed the first
    // sentinel and a poll renamed a second one written after it.
    std::function<bool()> ready;
    std::chrono::seconds timeout{40};
    std::function<void()> while_running; // more steps once it is ready
    bool compare_tree = true;
};

struct FolderRow {
    QString name;
    QString path_text;
    QString path_tooltip;
    bool missing = false;
};

class Stage {
public:
    Stage();
    ~Stage();

    const std::string& home() const { return home_.path(); }
    const std::string& watched() const { return watched_; }
    std::string at(const std::string& relative) const { return watched_ + "/" + relative; }
    std::string config_path() const { return home_.config_path(); }
    std::string log_path() const { return home_.log_path(); }

    // Inputs: a file (old enough for the helper's initial pass) and a folder.
    void file(const std::string& relative, const std::string& content = "x");
    void folder(const std::string& relative);
    void mode(const std::string& relative, unsigned mode);
    // Decomposed-named files the helper's initial pass and sorvane-convert rename; every
    // run expects them renamed unless it says otherwise.
    static std::string sentinel();
    static std::string poll_sentinel();
    // Records the tree as it is now: the state the "nothing lost" check compares with.
    void freeze();

    HelperRun run_helper(HelperOptions options = {});
    ProcessResult run_convert(bool enforce_permissions = false, const std::string& target = {});
    NfdScanResult run_scan(bool enforce_permissions = false);

    // The main window on this home, shown off screen; its folder list's rows.
    std::unique_ptr<MainWindow> open_window();
    static std::vector<FolderRow> folder_rows(MainWindow& window);

    // The watched folder's entries as stored now, with names in their stored spelling.
    std::set<std::string> stored() const;
    bool has_message(const HelperRun& run, const std::string& message) const;
    bool has_message_starting(const HelperRun& run, const std::string& prefix) const;

private:
    std::vector<std::string> command(const std::string& program, bool enforce_permissions) const;
    void expect_nothing_lost(const std::string& program) const;
    void expect_log_readable(const std::string& program) const;

    TempHome home_;
    std::string watched_;
    std::optional<Inventory> frozen_;
    StandInAgent agent_;
};

} // namespace sorvane::test
