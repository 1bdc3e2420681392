/*
 * Builds the Korean texts that present a scan result: a main message with its follow-up hint, a
 * detail list, and a report for the terminal. The main message and the hint choose their wording
 * from the same fields, `hangul` and `at_risk`, so their cases must be changed together. The
 * detail list and the terminal report collect lines and join them at the end, an empty string in
 * the list becoming a blank line. Names and paths are made printable before they are added.
 */
#include "app/logic/nfd_scan_report.h"

#include "shared/unicode_names.h"

#include <algorithm>
#include <vector>

namespace sorvane {
namespace {

constexpr std::string_view kAtRiskHeading = "=== Windows에서 깨질 가능성이 있는 항목 ===";

std::string count(std::size_t n) {
    return std::to_string(n) + "개";
}

std::string_view category_tag(ScanCategory category) {
    switch (category) {
    case ScanCategory::Hidden:
        return " (숨김파일)";
    case ScanCategory::OfficeTemp:
        return " (Office 임시파일)";
    case ScanCategory::Normal:
        break;
    }
    return "";
}

// `shown` must already be printable. A hidden folder shown as ".한글" gives "  [폴더] .한글 (숨김파일)".
std::string item_line(const ScanCandidate& item, const std::string& shown) {
    return std::string("  ") + (item.is_directory ? "[폴더]" : "[파일]") + " " + shown +
           std::string(category_tag(item.category));
}

// One block of the details: a heading, the first items, how many were left out.
void emit(std::vector<std::string>& lines, std::string_view heading, const std::vector<ScanCandidate>& items,
          std::size_t max_items) {
    // An empty list leaves out its heading too, so the details never show a block without items.
    if (items.empty()) {
        return;
    }
    lines.emplace_back(heading);
    const std::size_t shown = std::min(max_items, items.size());
    for (std::size_t i = 0; i < shown; ++i) {
        lines.push_back(item_line(items[i], printable_utf8(items[i].name)));
    }
    // With 5 items and a limit of 3, three lines are followed by "  ...외 2개". A limit of 0 leaves
    // just the heading and the number left out.
    if (items.size() > shown) {
        lines.push_back("  ...외 " + count(items.size() - shown));
    }
    lines.emplace_back();
}

std::string join_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            text += '\n';
        }
        text += lines[i];
    }
    return text;
}

} // namespace

// Returns an empty string when there is nothing to note, so callers can append it without a test.
// With 2 hidden entries and 1 lock file it gives "  (숨김파일 2개 포함, Office 임시파일(~$) 1개 포함)"; the
// leading spaces set it off from the count before it.
std::string scan_summary_suffix(const NfdScanResult& result) {
    std::vector<std::string> notes;
    if (result.hidden != 0) {
        notes.push_back("숨김파일 " + count(result.hidden) + " 포함");
    }
    if (result.office_temp != 0) {
        notes.push_back("Office 임시파일(~$) " + count(result.office_temp) + " 포함");
    }
    if (notes.empty()) {
        return {};
    }
    std::string suffix = "  (";
    for (std::size_t i = 0; i < notes.size(); ++i) {
        suffix += (i > 0 ? ", " : "") + notes[i];
    }
    return suffix + ")";
}

std::string scan_main_text(const NfdScanResult& result) {
    const std::string extra = scan_summary_suffix(result);
    // Tested first because `at_risk` is empty in this case as well, and the next message would
    // then speak of 0 items as all compatible.
    if (result.hangul == 0) {
        return "검사 대상 안에 한글이 포함된 파일/폴더가 없습니다.\n(전체 " + count(result.total) + " 검사" +
               extra + ")";
    }
    if (result.at_risk.empty()) {
        return "Windows로 보내도 깨지지 않습니다.\n\n한글 포함 항목 " + count(result.hangul) +
               " 모두 호환 가능(NFC) 형태입니다.\n(전체 검사 " + count(result.total) + extra + ")";
    }
    return "Windows로 보내면 깨질 수 있는 항목 " + count(result.at_risk.size()) +
           "\n\n한글 포함 항목: " + count(result.hangul) +
           "\n  · 호환 OK (NFC): " + count(result.safe.size()) +
           "\n  · 깨질 위험 (NFD/혼합): " + count(result.at_risk.size()) +
           "\n\n전체 검사: " + count(result.total) + extra;
}

std::string scan_informative_text(const NfdScanResult& result) {
    if (!result.at_risk.empty()) {
        std::string text = "아래 '변환하기'를 누르면 즉시 NFC로 바꿉니다.";
        // These counts cover the whole scan, so the note can appear even when no item in the
        // at-risk list is hidden or a lock file.
        if (result.hidden != 0 || result.office_temp != 0) {
            text += "\n(Office 임시파일·숨김파일은 자동 변환에서 제외됩니다)";
        }
        return text;
    }
    if (result.hangul > 0) {
        return "현재 폴더의 한글 파일은 모두 호환 가능 형태입니다.\n상세 목록은 아래 '상세 보기'를 "
               "확인하세요.";
    }
    // With no Hangul names the main text already says everything, so there is no hint.
    return {};
}

std::string scan_details(const NfdScanResult& result, std::size_t max_items) {
    std::vector<std::string> lines;
    // The limit applies to each list separately, and the at-risk items come first.
    emit(lines, kAtRiskHeading, result.at_risk, max_items);
    emit(lines, "=== 호환 OK (NFC) 형태 항목 ===", result.safe, max_items);
    if (result.office_temp != 0) {
        lines.emplace_back("※ Office 임시파일(~$xxx)은 Excel/Word 등에서 해당 문서가 현재 열려 있을 때만 "
                           "존재합니다. 이 파일은 자동 변환 대상에서 제외되며, 직접 rename하면 원본 문서가 "
                           "손상될 수 있으니 그대로 두세요.");
        lines.emplace_back();
    }
    lines.push_back("검사 경로: " + printable_utf8(result.target_path));
    lines.emplace_back();
    lines.emplace_back("참고:");
    lines.emplace_back("• macOS에서 직접 만든 한글 파일은 대부분 NFC 형태로 저장됩니다.");
    lines.emplace_back("• NFD 파일은 주로 Windows/Linux에서 복사되어 들어온 파일입니다.");
    if (result.hidden != 0) {
        lines.emplace_back("• 숨김파일(.으로 시작)은 자동 변환 대상에서 제외됩니다.");
    }
    return join_lines(lines);
}

// Makes a text fit on one terminal line: `printable_utf8` deals with bytes that are not UTF-8,
// then the loop escapes control characters. A line feed in a file name becomes "\x0A" and cannot
// split an item over two lines or pass for another one.
std::string printable_line(std::string_view text) {
    const std::string printable = printable_utf8(text);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(printable.size());
    for (const char c : printable) {
        const auto byte = static_cast<unsigned char>(c);
        // Compared as unsigned: with a signed char the bytes of Hangul characters would be
        // negative, count as below 0x20 and be escaped. Bytes from 0x80 up pass unchanged.
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::string scan_terminal_report(const NfdScanResult& result) {
    std::vector<std::string> lines{scan_main_text(result), ""};
    if (!result.at_risk.empty()) {
        lines.emplace_back(kAtRiskHeading);
        // Unlike the details, this lists all at-risk items without a limit and by full path, so
        // items of the same name in different folders can be told apart.
        for (const ScanCandidate& item : result.at_risk) {
            lines.push_back(item_line(item, printable_line(item.path)));
        }
        lines.emplace_back();
    }
    lines.push_back("검사 경로: " + printable_line(result.target_path));
    // Lines are joined without a final line end, so one is added for the terminal.
    return join_lines(lines) + "\n";
}

} // namespace sorvane
