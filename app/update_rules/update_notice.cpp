/*
 * Builds a notice from a feed object, passing each member through one helper that puts a fallback
 * in place of what is missing or not a string.
 */
#include "app/update_rules/update_notice.h"

namespace sorvane {
namespace {

std::string text_member(const Json& record, const char* key, const char* fallback) {
    // A feed that is an array or null gets every fallback.
    if (record.is_object()) {
        const auto found = record.find(key);
        if (found != record.end() && found->is_string()) {
            return found->get<std::string>();
        }
    }
    return fallback;
}

} // namespace

UpdateNotice read_update_notice(const Json& feed_record) {
    return UpdateNotice{text_member(feed_record, "version", "?"),
                        text_member(feed_record, "download_url", ""),
                        text_member(feed_record, "release_notes_url", "")};
}

} // namespace sorvane
