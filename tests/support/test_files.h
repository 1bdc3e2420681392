// Small file-system helpers for tests: names in both normal forms, files with chosen
// contents and times.
#pragma once

#include "shared/log_format.h"

#include <string>
#include <vector>

namespace sorvane::test {

std::string nfd(const std::string& text); // decomposed form
std::string nfc(const std::string& text); // composed form

void write_text(const std::string& path, const std::string& content);
std::string read_text(const std::string& path); // empty when missing
// Sets access and modification time to now minus `seconds_ago`.
void set_age(const std::string& path, double seconds_ago);
bool exists(const std::string& path);       // follows links
bool entry_exists(const std::string& path); // the entry itself (links not followed)
// Entry names of a directory, sorted.
std::vector<std::string> list_names(const std::string& dir);
// Writes a file named `name` in NFD into `folder` and waits up to 20 s until only its
// NFC name is there: a helper at work renamed it.
bool renamed_in(const std::string& folder, const std::string& name);
// The manual conversion event block for these lists, as EventBlock writes it.
std::string event_block_text(const std::vector<std::string>& converted,
                             const std::vector<std::string>& failed, std::string_view target_path,
                             std::string_view timestamp, bool interrupted = false);
// Lines of a text, without their line feeds.
std::vector<std::string> split_lines(const std::string& text);
// The moment of a local calendar time (as the log's time stamps read it).
Clock::time_point local_time(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);
// Message parts (after "[stamp] ") of the time-stamped lines of a log text.
std::vector<std::string> log_messages(const std::string& log_text);

} // namespace sorvane::test
