/*
 * Builds the Korean texts that present a scan: the main message, the hint under it, the detailed
 * list and single list lines. The first two are worked out from ScanCounts alone, while
 * scan_details() also needs the stored names of an NfdScanResult. The functions keep no state, so
 * they can be called in any order, but the main text and the hint test the same counts and have to
 * agree on what is at risk.
 */
#include "app/scan/nfd_scan_report.h"

#include "shared/log_format.h"
#include "shared/unicode_names.h"

#include <algorithm>
#include <vector>

namespace sorvane {
namespace {

// The number with its Korean counter, so 3 gives "3개".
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

// One block of the details: a heading, the first items, how many were left out.
void emit(std::vector<std::string>& lines, std::string_view heading, const std::vector<ScanCandidate>& items,
          std::size_t max_items, bool not_utf8 = false) {
    if (items.empty()) {
        return;
    }
    lines.emplace_back(heading);
    // With 60 items and a limit of 50, 50 names are listed and the line after them says 10 more
    // were left out. With a limit of 0 only the heading and that line appear.
    const std::size_t shown = std::min(max_items, items.size());
    for (std::size_t i = 0; i < shown; ++i) {
        const ScanCandidate& item = items[i];
        lines.push_back(scan_item_line(item.is_directory, item.category, printable_utf8(item.name),
                                       item.cp949_name, not_utf8));
    }
    if (items.size() > shown) {
        lines.push_back("  ...외 " + count(items.size() - shown));
    }
    // An empty line parts this block from the next; an empty list returned above and leaves no
    // gap.
    lines.emplace_back();
}

// Line feeds go between lines only, so the text does not end with one.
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

// The lines after the counts for what the scan found beyond the Hangul names, each only
// when there is something to say.
std::string other_names_lines(const ScanCounts& counts) {
    std::string text;
    // With hangul 10, safe_count 7 and at_risk_count 5, 3 Hangul names are at risk and 2 others
    // remain. The counts are unsigned, so this relies on at_risk_count including every Hangul name
    // at risk.
    if (const std::size_t other = counts.at_risk_count - counts.hangul_at_risk(); other != 0) {
        text += "\n\n한글이 없는 이름 중 깨질 위험 (NFD/혼합): " + count(other);
    }
    if (counts.not_utf8_count != 0) {
        text += "\n\nUTF-8이 아닌 이름: " + count(counts.not_utf8_count);
        if (counts.cp949_count != 0) {
            text += "\n  · Windows 한글(CP949)로 읽히는 이름: " + count(counts.cp949_count);
        }
        // cp949_count is a part of not_utf8_count: 4 names of which 1 reads as CP949 leave 3
        // unreadable.
        if (const std::size_t unreadable = counts.not_utf8_count - counts.cp949_count; unreadable != 0) {
            text += "\n  · 어떤 인코딩인지 알 수 없는 이름: " + count(unreadable);
        }
    }
    return text;
}

// Starts with its own blank line, so callers can append it without checking whether it is empty.
std::string repositories_line(const ScanCounts& counts) {
    if (counts.repositories_skipped == 0) {
        return {};
    }
    return "\n\n저장소 폴더 " + count(counts.repositories_skipped) +
           "는 건너뜀 (.git 등 버전 관리 폴더가 있는 폴더: 이름은 버전 관리 도구로 바꾸세요)";
}

} // namespace

// The two leading spaces belong to the result, which is appended directly after a count.
std::string scan_summary_suffix(const ScanCounts& counts) {
    std::vector<std::string> notes;
    if (counts.hidden != 0) {
        notes.push_back("숨김파일 " + count(counts.hidden) + " 포함");
    }
    if (counts.office_temp != 0) {
        notes.push_back("Office 임시파일(~$) " + count(counts.office_temp) + " 포함");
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

std::string scan_main_text(const ScanCounts& counts) {
    const std::string extra = scan_summary_suffix(counts);
    // No Hangul is not enough for this answer: names in other scripts or names that are not UTF-8
    // can still be at risk, and those fall through to the last text.
    if (counts.hangul == 0 && counts.all_at_risk() == 0) {
        return "검사 대상 안에 한글이 포함된 파일/폴더가 없습니다.\n(전체 " + count(counts.total) + " 검사" +
               extra + ")" + repositories_line(counts);
    }
    // At least one Hangul name exists here, as the case above took zero, and none of them needs
    // converting.
    if (counts.all_at_risk() == 0) {
        return "Windows로 보내도 깨지지 않습니다.\n\n한글 포함 항목 " + count(counts.hangul) +
               " 모두 호환 가능(NFC) 형태입니다.\n(전체 검사 " + count(counts.total) + extra + ")" +
               repositories_line(counts);
    }
    // The heading counts everything at risk, while the bullets cover Hangul names only;
    // other_names_lines() accounts for the difference.
    return "Windows로 보내면 깨질 수 있는 항목 " + count(counts.all_at_risk()) +
           "\n\n한글 포함 항목: " + count(counts.hangul) +
           "\n  · 호환 OK (NFC): " + count(counts.safe_count) +
           "\n  · 깨질 위험 (NFD/혼합): " + count(counts.hangul_at_risk()) + other_names_lines(counts) +
           "\n\n전체 검사: " + count(counts.total) + extra + repositories_line(counts);
}

// Narrower than all_at_risk(): with 2 names that are not UTF-8 and no CP949 reading for either,
// the main text reports 2 at risk but this is false.
bool scan_offers_conversion(const ScanCounts& counts) {
    return counts.at_risk_count + counts.cp949_count != 0;
}

std::string scan_informative_text(const ScanCounts& counts) {
    if (scan_offers_conversion(counts)) {
        std::string text = "아래 '변환하기'를 누르면 즉시 NFC로 바꿉니다.";
        if (counts.cp949_count != 0) {
            text += "\nWindows 한글(CP949) 이름 " + count(counts.cp949_count) + "도 UTF-8 이름으로 바꿉니다.";
        }
        if (counts.hidden != 0 || counts.office_temp != 0) {
            text += "\n(Office 임시파일·숨김파일은 자동 변환에서 제외됩니다)";
        }
        return text;
    }
    // No conversion is on offer here, so cp949_count is zero and every name that is not UTF-8 is
    // an unreadable one.
    if (counts.not_utf8_count != 0) {
        return "UTF-8이 아닌 이름은 어떤 인코딩인지 알 수 없어 바꿀 수 없습니다.";
    }
    if (counts.hangul > 0) {
        return "현재 폴더의 한글 파일은 모두 호환 가능 형태입니다.\n상세 목록은 아래 '상세 보기'를 "
               "확인하세요.";
    }
    return {};
}

// The CP949 reading is used only when not_utf8 is set, and an empty one then means that the
// encoding is unknown. Appending to the caller's string lets one buffer serve many lines.
void append_scan_item_line(std::string& out, bool is_directory, ScanCategory category, std::string_view shown,
                           std::string_view cp949_shown, bool not_utf8) {
    out += is_directory ? "  [폴더] " : "  [파일] ";
    out += shown;
    if (not_utf8 && cp949_shown.empty()) {
        out += " (알 수 없는 인코딩)";
    } else if (not_utf8) {
        out += " (CP949로 읽으면: ";
        out += cp949_shown;
        out += ")";
    }
    out += category_tag(category);
}

std::string scan_item_line(bool is_directory, ScanCategory category, std::string_view shown,
                           std::string_view cp949_shown, bool not_utf8) {
    std::string line;
    append_scan_item_line(line, is_directory, category, shown, cp949_shown, not_utf8);
    return line;
}

// The lists most in need of attention come first: at risk, not UTF-8, then safe. The notes on
// office files and hidden files depend on the counts, so they appear even when max_items cuts such
// names from the lists.
std::string scan_details(const NfdScanResult& result, std::size_t max_items) {
    std::vector<std::string> lines;
    emit(lines, kAtRiskHeading, result.at_risk, max_items);
    emit(lines, kNotUtf8Heading, result.not_utf8, max_items, true);
    emit(lines, "=== 호환 OK (NFC) 형태 항목 ===", result.safe, max_items);
    if (result.office_temp != 0) {
        lines.emplace_back("※ Office 임시파일(~$xxx)은 Excel/Word 등에서 해당 문서가 현재 열려 있을 때만 "
                           "존재합니다. 이 파일은 자동 변환 대상에서 제외되며, 직접 rename하면 원본 문서가 "
                           "손상될 수 있으니 그대로 두세요.");
        lines.emplace_back();
    }
    // The target path may hold bytes that are not UTF-8, just like the names, so it is made
    // printable too.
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

std::string printable_line(std::string_view text) {
    return terminal_safe_text(text);
}

} // namespace sorvane
