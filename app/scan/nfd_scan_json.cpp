/*
 * Turns the scan's findings into one JSON object. As the walk runs, found() builds each entry as
 * text and adds it to one of three spools chosen by verdict. Once the walk has ended and the
 * counts are known, write() prints the target and counts and copies the spools in between them.
 * The punctuation is put together by hand, so the order of calls in write() is the order of the
 * members.
 */
#include "app/scan/nfd_scan_json.h"

#include "shared/unicode_names.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <string_view>

namespace sorvane {
namespace {

// A JSON string of valid UTF-8 text: as it is when nothing in it needs escaping (the
// common case), else as the JSON library writes it.
void put_string(std::string& out, std::string_view text) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would compare as negative
    // and send all Korean text down the slower path.
    bool plain = true;
    for (const char c : text) {
        plain = plain && static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\';
    }
    if (plain) {
        out += '"';
        out += text;
        out += '"';
    } else {
        // dump() adds the quotes itself and throws on invalid UTF-8, so callers must make the text
        // valid first.
        out += nlohmann::json(std::string(text)).dump();
    }
}

// `"key": ` at the given indentation.
void put_key(std::string& out, std::string_view indent, std::string_view key) {
    out += indent;
    out += '"';
    out += key;
    out += "\": ";
}

// The key and the text, and key_bytes with its exact bytes when the text is not UTF-8;
// each member ends with ",\n".
void put_text(std::string& out, std::string_view indent, std::string_view key, std::string_view text) {
    const bool valid = is_valid_utf8(text);
    put_key(out, indent, key);
    if (valid) {
        put_string(out, text);
    } else {
        put_string(out, printable_utf8(text));
    }
    out += ",\n";
    // A target that is not UTF-8 thus gives two members, "target" and then "target_bytes".
    if (!valid) {
        put_key(out, indent, std::string(key) + "_bytes");
        put_string(out, hex_bytes(text));
        out += ",\n";
    }
}

std::string_view category_key(ScanCategory category) {
    switch (category) {
    case ScanCategory::Hidden:
        return "hidden";
    case ScanCategory::OfficeTemp:
        return "office_temp";
    case ScanCategory::Normal:
        break;
    }
    return "normal";
}

void put_count(std::ostream& out, std::string_view key, std::size_t value, bool last = false) {
    out << "  \"" << key << "\": " << value << (last ? "\n" : ",\n");
}

// "key": [ entries ] at the top level; entries in the spool are separated by ",\n".
bool put_list(std::ostream& out, std::string_view key, ReportSpool& spool, bool last) {
    out << "  \"" << key << "\": ";
    bool copied = true;
    if (spool.empty()) {
        out << "[]";
    } else {
        out << "[\n";
        copied = spool.copy_to(out);
        out << "\n  ]";
    }
    out << (last ? "\n" : ",\n");
    return copied;
}

} // namespace

void JsonScanReport::found(const ScanItem& item) {
    constexpr std::string_view kIndent = "      ";
    std::string& entry = entry_; // reused, so its buffer is allocated once
    entry.assign("    {\n");
    put_text(entry, kIndent, "path", item.path);
    const bool not_utf8 = item.verdict == ScanVerdict::NotUtf8;
    put_key(entry, kIndent, "name");
    // A name without a CP949 reading falls back to its printable form, and the "cp949" member
    // below then says false.
    put_string(entry, not_utf8 && !item.cp949_name.empty() ? std::string(item.cp949_name)
                                                           : printable_utf8(item.name));
    entry += ",\n";
    put_key(entry, kIndent, "folder");
    entry += item.is_directory ? "true" : "false";
    entry += ",\n";
    put_key(entry, kIndent, "category");
    put_string(entry, category_key(item.category));
    if (not_utf8) {
        entry += ",\n";
        put_key(entry, kIndent, "cp949");
        entry += item.cp949_name.empty() ? "false" : "true";
    }
    entry += "\n    }";
    // Anything that is neither Safe nor NotUtf8 counts as at risk.
    ReportSpool& spool = item.verdict == ScanVerdict::Safe ? safe_ : not_utf8 ? not_utf8_ : at_risk_;
    // The separator goes before every entry but the first, so two entries give "A,\nB" and no
    // comma is left before the closing bracket.
    if (!spool.empty()) {
        spool.append(",\n");
    }
    spool.append(entry);
}

bool JsonScanReport::write(const ScanCounts& counts, std::ostream& out) {
    std::string head = "{\n";
    put_text(head, "  ", "target", counts.target_path);
    out << head;
    put_count(out, "total", counts.total);
    put_count(out, "hidden", counts.hidden);
    put_count(out, "office_temp", counts.office_temp);
    put_count(out, "hangul", counts.hangul);
    put_count(out, "safe_count", counts.safe_count);
    put_count(out, "at_risk_count", counts.at_risk_count);
    bool copied = put_list(out, "at_risk", at_risk_, false);
    // The call stands left of && so that this list is still written after an earlier one failed;
    // the other way round, its key would be missing.
    copied = put_list(out, "safe", safe_, false) && copied;
    put_count(out, "not_utf8_count", counts.not_utf8_count);
    put_count(out, "cp949_count", counts.cp949_count);
    put_count(out, "repositories_skipped", counts.repositories_skipped);
    // The last member passes true, which leaves out the comma that JSON forbids before the closing
    // brace.
    copied = put_list(out, "not_utf8", not_utf8_, true) && copied;
    out << "}\n";
    return copied;
}

} // namespace sorvane
