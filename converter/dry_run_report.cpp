/*
 * Turns the events of a dry run into either text lines, written as they arrive, or one JSON
 * document written at the end. In JSON mode a folder's entries gather in one object, which is then
 * moved into the document's folder list. The calls for a folder therefore run from begin_folder
 * through add or folder_not_walked to end_folder, with finish once after the last folder.
 */
#include "converter/dry_run_report.h"

#include "shared/log_format.h"
#include "shared/unicode_names.h"

#include <ostream>

namespace sorvane::converter {
namespace {

// As sorvane-scan writes names: `key` readable, and `key`_bytes with the exact bytes in
// hexadecimal when the text is not UTF-8.
void put_text(nlohmann::ordered_json& object, const std::string& key, std::string_view text) {
    // The JSON library's dump throws on a string that is not UTF-8, so raw name bytes must not be
    // stored directly.
    object[key] = printable_utf8(text);
    if (!is_valid_utf8(text)) {
        object[key + "_bytes"] = hex_bytes(text);
    }
}

// How a terminal line shows a name (escaped as sorvane-scan shows them).
std::string shown(std::string_view text) {
    return terminal_safe_text(text);
}

// The switch has no default, so a compiler can warn when a new kind lacks a key; ListingFailed
// leaves through the final return, which gives every path a value.
const char* list_key(ConversionEvent::Kind kind) {
    switch (kind) {
    case ConversionEvent::Kind::Renamed:
        return "renames";
    case ConversionEvent::Kind::TargetExists:
        return "clashes";
    case ConversionEvent::Kind::Failed:
        return "failures";
    case ConversionEvent::Kind::RepositorySkipped:
        return "repositories_skipped";
    case ConversionEvent::Kind::ListingFailed:
        break;
    }
    return "unlisted_folders";
}

} // namespace

DryRunReport::DryRunReport(bool json, bool from_cp949, std::ostream& out) : json_(json), out_(out) {
    document_["dry_run"] = true;
    document_["from_cp949"] = from_cp949;
    // Created up front so that a run without folders still prints an empty list.
    document_["folders"] = nlohmann::ordered_json::array();
}

void DryRunReport::begin_folder(const std::string& folder) {
    folder_ = nlohmann::ordered_json::object();
    put_text(folder_, "target", folder);
    // Every list exists from the start, so a reader finds an empty array where nothing happened,
    // and the keys keep this order.
    for (const auto kind :
         {ConversionEvent::Kind::Renamed, ConversionEvent::Kind::TargetExists, ConversionEvent::Kind::Failed,
          ConversionEvent::Kind::RepositorySkipped, ConversionEvent::Kind::ListingFailed}) {
        folder_[list_key(kind)] = nlohmann::ordered_json::array();
    }
}

void DryRunReport::add(const ConversionEvent& event) {
    if (json_) {
        nlohmann::ordered_json entry;
        put_text(entry, "path", event.path);
        switch (event.kind) {
        case ConversionEvent::Kind::Renamed:
        case ConversionEvent::Kind::TargetExists:
        case ConversionEvent::Kind::Failed:
            put_text(entry, "new_path", event.new_path);
            // True when the renamed entry is itself a directory.
            entry["folder"] = event.directory;
            break;
        case ConversionEvent::Kind::RepositorySkipped:
        case ConversionEvent::Kind::ListingFailed:
            break;
        }
        // A clash carries no error text, so its entry has no "error" key.
        if (!event.error.empty()) {
            put_text(entry, "error", event.error);
        }
        folder_[list_key(event.kind)].push_back(std::move(entry));
        return;
    }
    const char* folder_tag = event.directory ? " (폴더)" : "";
    switch (event.kind) {
    case ConversionEvent::Kind::Renamed:
        out_ << shown(event.path) << " → " << shown(event.new_path) << folder_tag << '\n';
        break;
    case ConversionEvent::Kind::TargetExists:
        out_ << shown(event.path) << " → " << shown(event.new_path) << folder_tag
             << ": 변환 대상 이름이 이미 존재함\n";
        break;
    case ConversionEvent::Kind::Failed:
        out_ << shown(event.path) << " → " << shown(event.new_path) << folder_tag << ": "
             << shown(event.error) << '\n';
        break;
    case ConversionEvent::Kind::RepositorySkipped:
        out_ << shown(event.path) << ": 저장소 폴더는 건너뜀\n";
        break;
    case ConversionEvent::Kind::ListingFailed:
        break; // said on stderr, as in a conversion
    }
}

void DryRunReport::folder_not_walked(std::string_view error) {
    if (json_) {
        put_text(folder_, "error", error);
    }
}

void DryRunReport::end_folder(const RunResult& result, const std::string& completion_line) {
    if (!json_) {
        out_ << completion_line << '\n';
        return;
    }
    folder_["converted"] = result.converted_files.size();
    // Clashes and failed renames both count here: two clashes and one failure give 3. Unlisted
    // folders are not included.
    folder_["failed"] = result.failed_files.size();
    folder_["legacy_names_seen"] = result.legacy_names_seen;
    folder_["completion"] = completion_line;
    // The move leaves folder_ without its content, so begin_folder must build it anew before the
    // next folder's events.
    document_["folders"].push_back(std::move(folder_));
}

void DryRunReport::finish() {
    if (json_) {
        out_ << document_.dump(2) << '\n';
    } else {
        out_ << "미리 보기: 아무것도 바꾸지 않았습니다.\n";
    }
    out_.flush();
}

} // namespace sorvane::converter
