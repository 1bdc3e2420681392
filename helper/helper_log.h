// The helper's way into the central log and its own standard output: single lines
// from any thread, or through the pass log open on the calling folder thread, and the
// writes themselves, serialised over all threads with the rotation check before each.
#pragma once

#include "shared/config_manager.h"

#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

namespace sorvane {

class PassLog;

class HelperLog {
public:
    // `config` says where the log lies (looked up at every write); `out` receives the
    // lines the helper prints. Both outlive the log.
    HelperLog(const ConfigManager& config, std::ostream& out);
    HelperLog(const HelperLog&) = delete;
    HelperLog& operator=(const HelperLog&) = delete;

    void log_message(const std::string& message);
    // A message already in the log's form (the log protocol's summaries).
    void log_form_message(std::string_view log_form_message);
    // The line the application turns into a banner: the helper shows nothing itself.
    void log_event(const std::string& title, const std::string& message);
    // A line on the helper's standard output.
    void print(const std::string& line);
    // Writes what every open pass log holds and flushes the output: before the
    // process ends.
    void flush_everything();

private:
    friend class PassLog; // opens and closes itself here, and writes through write_lines

    // Time-stamped lines, after the rotation check, with one write.
    void write_lines(std::string_view lines);

    const ConfigManager& config_;
    std::ostream& out_;
    // The locks are leaves or taken in this order: pass_logs_lock_, a pass log's own
    // lock, write_lock_. No other lock of the helper is held while one of them is.
    std::mutex write_lock_; // serialises log writes (rotation included) of all threads
    std::mutex pass_logs_lock_;
    std::set<PassLog*> pass_logs_; // open on some folder thread
};

} // namespace sorvane
