// Gathers the lines a pass of a folder thread logs, while it lives on that thread:
// they reach the log in one write when it ends (or whenever they grow large), with the
// log's place looked up and the rotation checked once for all of them.
#pragma once

#include "shared/log_format.h"

#include <ctime>
#include <mutex>
#include <string>
#include <string_view>

namespace sorvane {

class HelperLog;

class PassLog {
public:
    // Open from here to its end on the calling thread: `log`'s lines from this thread
    // go through it.
    explicit PassLog(HelperLog& log);
    ~PassLog();
    PassLog(const PassLog&) = delete;
    PassLog& operator=(const PassLog&) = delete;

    // The pass log open on this thread for `log`, if any.
    static PassLog* open_for(const HelperLog& log);

    void add(std::string_view log_form_message);
    void flush();

private:
    void flush_locked();

    HelperLog& log_;
    PassLog* outer_;
    std::mutex lock_; // the pass's thread adds, a stopping helper flushes
    std::string lines_;
    Clock::time_point first_line_at_{};
    std::time_t stamp_second_ = -1;
    std::string stamp_;
};

} // namespace sorvane
