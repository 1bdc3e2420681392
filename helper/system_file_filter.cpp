/*
 * Judges a name by its text alone: an exact match, a listed ending or a leading "." or "~$"
 * suffices, and letter case counts.
 */
#include "helper/system_file_filter.h"

namespace sorvane {

bool is_system_file(std::string_view name) {
    for (std::string_view exact : {".DS_Store", ".localized", "sorvane.log", "mirevo.log"}) {
        if (name == exact) {
            return true;
        }
    }
    for (std::string_view suffix : {".py", ".pyc", ".log", ".tmp"}) {
        if (name.ends_with(suffix)) {
            return true;
        }
    }
    return name.starts_with(".") || name.starts_with("~$");
}

} // namespace sorvane
