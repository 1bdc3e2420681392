// What a dry run of sorvane-convert shows: for each folder, every rename the conversion
// would make, every clash and failure it would meet, every repository it would leave
// alone, then its completion line; as text lines, or all folders as one JSON object.
#pragma once

#include "converter/folder_converter.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>

namespace sorvane::converter {

class DryRunReport {
public:
    // Text lines go to `out` as the walk goes; JSON is gathered and written by finish().
    DryRunReport(bool json, bool from_cp949, std::ostream& out);

    void begin_folder(const std::string& folder);
    void add(const ConversionEvent& event);
    // A folder that was not walked: missing or refused (the reason was said on stderr).
    void folder_not_walked(std::string_view error);
    void end_folder(const RunResult& result, const std::string& completion_line);
    void finish();

private:
    bool json_;
    std::ostream& out_;
    nlohmann::ordered_json document_;
    nlohmann::ordered_json folder_;
};

} // namespace sorvane::converter
