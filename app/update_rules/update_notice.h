// What the update notice shows, read from a feed object.
#pragma once

#include "shared/config_record.h"

#include <string>

namespace sorvane {

struct UpdateNotice {
    std::string version;           // "?" when the feed names none
    std::string download_url;      // empty when missing
    std::string release_notes_url; // empty when missing
};

// Members that are missing or not texts count as missing.
UpdateNotice read_update_notice(const Json& feed_record);

} // namespace sorvane
