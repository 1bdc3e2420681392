// Renaming one file the user picked to its NFC name. Unlike the folder converter it
// applies no name filter: a hidden file or an office lock file picked by hand is
// renamed, and a picked symbolic link is renamed itself. Another entry is never
// replaced.
#pragma once

#include "converter/folder_converter.h"
#include "converter/result_line_texts.h"

#include <string>

namespace sorvane {

// The result lines for the file at `path` (at most one line in all): nothing when the
// name is already NFC, "<name>: 파일을 찾을 수 없음" when no regular file is there.
// `from_cp949` also renames a legacy (CP949) name to its UTF-8 NFC reading.
converter::RunResult convert_single_file_to_nfc(const std::string& path, bool from_cp949 = false);

} // namespace sorvane
