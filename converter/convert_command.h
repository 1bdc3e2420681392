// The command line of the folder converter: `sorvane-convert [OPTIONS] [FOLDER...]`.
#pragma once

#include "converter/stop_request.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace sorvane::converter {

// Converts every folder given, in order, or `default_target` when none is (the caller
// gives the current folder), each as a run of its own with its own event block and
// completion line. With -n/--dry-run it renames nothing and writes no log, and prints
// each rename it would make and each clash, then the completion line it would print
// (--json: all of it as one JSON object). Folders the window refuses are refused here
// too, unless --force is given; --from-cp949 also renames legacy (CP949) names.
//
// Errors go to `err`. Returns the exit status: 0 when every entry that needed a rename
// was renamed (or would be); 1 when a folder was missing, refused, could not be listed
// or a rename failed (or would), or the central log could not be written; 2 for a
// command line that cannot be understood. When `stop` is requested, the folder at hand
// ends after the entry at hand, logs what it did (the block marked as interrupted),
// prints the same lines, the later folders are left alone, and the status is
// `stop->exit_status()` (130 for SIGINT, 143 for SIGTERM).
int run_convert_command(const std::vector<std::string>& arguments, const std::string& default_target,
                        std::ostream& out, std::ostream& err, const StopRequest* stop = nullptr);

} // namespace sorvane::converter
