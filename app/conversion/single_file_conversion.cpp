/*
 * Works out the wanted name from the last part of the path and renames the file within its own
 * folder when the two differ. Missing files, name clashes and rename errors come back as lines in
 * the result, so a caller tells the outcome from which list is filled.
 */
#include "app/conversion/single_file_conversion.h"

#include "converter/result_lines.h"
#include "shared/entry_rename.h"
#include "shared/legacy_names.h"
#include "shared/paths.h"
#include "shared/unicode_names.h"

#include <sys/stat.h>

namespace sorvane {

using converter::file_collision_line;
using converter::file_converted_line;
using converter::file_error_line;

converter::RunResult convert_single_file_to_nfc(const std::string& path, bool from_cp949) {
    converter::RunResult result;
    const std::string name(base_name(path));
    struct stat status {};
    // stat follows symbolic links: a link to a regular file passes, a dangling link or one to a
    // folder does not.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        result.failed_files.push_back(name + ": 파일을 찾을 수 없음");
        return result;
    }
    std::string nfc_name = to_nfc(name);
    // The legacy reading replaces the NFC name only when there is one; otherwise the name worked
    // out above stands.
    if (from_cp949) {
        if (std::optional<std::string> legacy = legacy_cp949_name(name)) {
            nfc_name = std::move(*legacy);
        }
    }
    if (nfc_name == name) {
        return result;
    }
    const std::string target = join_path(parent_path(path), nfc_name);
    if (has_real_name_collision(path, target)) {
        result.failed_files.push_back(file_collision_line(name, nfc_name));
        return result;
    }
    std::string error;
    // `error` is read only for Failed; a clash gets its own line.
    switch (rename_entry_no_replace(path, target, &error)) {
    case RenameOutcome::Renamed:
        result.converted_files.push_back(file_converted_line(name, nfc_name));
        break;
    case RenameOutcome::TargetExists: // taken between the test and the rename
        result.failed_files.push_back(file_collision_line(name, nfc_name));
        break;
    case RenameOutcome::Failed:
        result.failed_files.push_back(file_error_line(name, error));
        break;
    }
    return result;
}

} // namespace sorvane
