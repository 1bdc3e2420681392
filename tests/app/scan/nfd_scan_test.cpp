// The NFD scan without a window: what it counts and lists, in which order, and the
// texts of its result box.
#include "app/scan/nfd_scan.h"
#include "app/scan/nfd_scan_report.h"
#include "converter/name_rules.h"
#include "shared/unicode_names.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {
namespace {

using test::nfc;
using test::nfd;

std::vector<std::string> names_of(const std::vector<ScanCandidate>& items) {
    std::vector<std::string> names;
    for (const auto& item : items) {
        names.push_back(item.name);
    }
    return names;
}

class NfdScanTest : public testing::Test {
protected:
    std::string make_dir(const std::string& relative) const {
        const std::string path = root_.path() + "/" + relative;
        std::filesystem::create_directories(path);
        return path;
    }
    void touch(const std::string& relative) const { test::write_text(root_.path() + "/" + relative, "x"); }

    NfdScanResult scan() const {
        auto result = scan_nfd_names(root_.path());
        EXPECT_TRUE(result.has_value());
        return result.value_or(NfdScanResult{});
    }

    test::TempDir root_;
};

TEST(NfdScanNames, Categories) {
    EXPECT_EQ(categorize_name("~$문서.xlsx"), ScanCategory::OfficeTemp);
    EXPECT_EQ(categorize_name(".hidden"), ScanCategory::Hidden);
    EXPECT_EQ(categorize_name("plain"), ScanCategory::Normal);
}

// Every kind of name the scan tells apart, as files of one tree: where each lands in
// the report agrees with what the converter does to it.
TEST_F(NfdScanTest, EachKindOfNameInItsList) {
    enum Where { None, Safe, AtRisk, NotUtf8 };
    const struct {
        const char* label;
        std::string name;
        Where where;
        std::string cp949 = {}; // the reading shown for a name that is not UTF-8
    } cases[] = {
        {"ASCII", "report.txt", None},
        {"composed Hangul", nfc("보고서.txt"), Safe},
        {"decomposed Hangul", nfd("보고서2.txt"), AtRisk},
        {"composed accented Latin", nfc("café"), None},
        {"decomposed accented Latin", nfd("résumé"), AtRisk},
        {"compatibility jamo alone", "\xE3\x84\xB1\xE3\x84\xB4.txt", Safe},           // ㄱㄴ
        {"halfwidth jamo", "\xEF\xBE\xA1.txt", Safe},                                 // U+FFA1
        {"Old Hangul: initial and araea", "\xE1\x84\x80\xE1\x86\x9E.txt", Safe},      // U+1100 U+119E
        {"Old Hangul: syllable and old final", "\xEA\xB0\x80\xE1\x87\xAB.hwp", Safe}, // U+AC00 U+11EB
        {"Old Hangul: jamo extended A", "\xEA\xA5\xA0\xE1\x85\xA1", Safe},            // U+A960 U+1161
        {"singleton decomposition (Greek question mark)", "why\xCD\xBE", AtRisk},     // U+037E
        {"singleton decomposition (oxia)", "\xE1\xBD\xB1.txt", AtRisk},               // U+1F71
        {"singleton kept by the file system's rule", "\xE2\x84\xAB.txt", None},       // U+212B
        {"marks out of order", "x\xCC\x81\xCC\xA3.txt", AtRisk},                      // U+0301 U+0323
        {"compatibility ideograph alone", "\xEF\xA4\x94.txt", None},                  // U+F914
        {"KS X 1001 Hanja with composed Hangul", "\xEF\xA7\xA1" + nfc("순신.hwp"), Safe},
        {"KS X 1001 Hanja with decomposed Hangul", "\xEF\xA7\xA1" + nfd("순신2.hwp"), AtRisk},
        {"CP949 bytes", "\xB0\xA1\xB3\xAA.txt", NotUtf8, nfc("가나.txt")},
        {"bytes that are neither UTF-8 nor CP949", "bad\xFF\xFEname", NotUtf8},
    };
    for (const auto& c : cases) {
        touch(c.name);
    }
    const NfdScanResult result = scan();
    const auto where = [&](const std::string& name) {
        for (const auto& [list, kind] : {std::pair{&result.safe, Safe}, std::pair{&result.at_risk, AtRisk},
                                         std::pair{&result.not_utf8, NotUtf8}}) {
            for (const ScanCandidate& item : *list) {
                if (item.name == name) {
                    return std::pair{kind, item.cp949_name};
                }
            }
        }
        return std::pair{None, std::string()};
    };
    std::size_t hangul = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(where(c.name), std::pair(c.where, c.cp949)) << c.label;
        EXPECT_EQ(scan_verdict(c.name).has_value(), c.where != None) << c.label;
        hangul += c.where != NotUtf8 && contains_hangul(c.name) ? 1 : 0;
        if (is_valid_utf8(c.name)) {
            EXPECT_EQ(c.where == AtRisk, converter::needs_nfc_conversion(c.name)) << c.label;
        }
    }
    EXPECT_EQ(result.total, std::size(cases));
    EXPECT_EQ(result.hangul, hangul);
    EXPECT_EQ(result.safe_count, result.safe.size());
    EXPECT_EQ(result.at_risk_count, result.at_risk.size());
    EXPECT_EQ(result.not_utf8_count, 2u);
    EXPECT_EQ(result.cp949_count, 1u);
}

TEST_F(NfdScanTest, CountsListsAndSkips) {
    make_dir(nfd("사진"));
    touch(nfd("사진") + "/" + nfd("여름.jpg"));
    touch(nfc("완성.txt"));
    touch(nfc("가") + nfd("나") + ".txt"); // mixed: at risk
    touch("ascii.txt");
    touch(".DS_Store");
    touch(".localized");
    touch("nfc_conversion_log.txt");
    touch("." + nfd("숨김"));
    touch("~$" + nfd("문서") + ".xlsx");
    make_dir(".cache");
    touch(".cache/" + nfd("캐시"));
    make_dir(nfd("앱") + ".app/Contents");
    touch(nfd("앱") + ".app/Contents/" + nfd("내용"));

    const NfdScanResult result = scan();
    // 사진, 여름.jpg, 완성.txt, 가나.txt, ascii.txt, .숨김, ~$문서.xlsx, .cache, 캐시
    EXPECT_EQ(result.total, 9u);
    EXPECT_EQ(result.hidden, 2u); // .숨김 and .cache
    EXPECT_EQ(result.office_temp, 1u);
    EXPECT_EQ(result.hangul, 7u);
    EXPECT_EQ(names_of(result.safe), std::vector<std::string>{nfc("완성.txt")});
    auto at_risk = names_of(result.at_risk);
    std::sort(at_risk.begin(), at_risk.end());
    std::vector<std::string> expected{nfd("사진"),
                                      nfd("여름.jpg"),
                                      nfc("가") + nfd("나") + ".txt",
                                      "." + nfd("숨김"),
                                      "~$" + nfd("문서") + ".xlsx",
                                      nfd("캐시")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(at_risk, expected);
    for (const auto& item : result.at_risk) {
        EXPECT_EQ(item.is_directory, item.name == nfd("사진")) << item.name;
    }
}

TEST_F(NfdScanTest, TopDownDepthFirstFoldersBeforeFiles) {
    // One entry per directory keeps the listing order out of the question.
    make_dir(nfd("가") + "/" + nfd("나"));
    touch(nfd("가") + "/" + nfd("나") + "/" + nfd("다"));
    make_dir(nfd("라"));
    touch(nfd("마"));
    const auto names = names_of(scan().at_risk);
    ASSERT_EQ(names.size(), 5u);
    // Folders of the top level, then its files, then each folder's subtree in turn.
    EXPECT_EQ(names[2], nfd("마"));
    const auto position = [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name);
    };
    EXPECT_LT(position(nfd("나")), position(nfd("다")));
    EXPECT_LT(position(nfd("마")), position(nfd("나")));
}

TEST_F(NfdScanTest, LinksToFoldersAreCountedButNotEntered) {
    make_dir("real/" + nfd("안쪽"));
    ASSERT_EQ(::symlink((root_.path() + "/real").c_str(), (root_.path() + "/" + nfd("링크")).c_str()), 0);
    ASSERT_EQ(::symlink("/nonexistent", (root_.path() + "/" + nfd("끊김")).c_str()), 0);
    const NfdScanResult result = scan();
    EXPECT_EQ(result.total, 4u); // real, 안쪽 (once), 링크, 끊김
    for (const auto& item : result.at_risk) {
        EXPECT_EQ(item.is_directory, item.name != nfd("끊김")) << item.name;
    }
}

TEST_F(NfdScanTest, SingleFileAndMissingTarget) {
    touch(nfd("한글.txt"));
    const auto single = scan_nfd_names(root_.path() + "/" + nfd("한글.txt"));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->total, 1u);
    EXPECT_EQ(names_of(single->at_risk), std::vector<std::string>{nfd("한글.txt")});
    EXPECT_FALSE(scan_nfd_names(root_.path() + "/missing"));
}

TEST_F(NfdScanTest, DeepTreeBeyondThePathLimit) {
    // 300 levels of 21 bytes: beyond what one path may hold, so built level by level.
    int fd = ::open(root_.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (int depth = 0; depth < 300; ++depth) {
        ::mkdirat(fd, std::string(20, 'd').c_str(), 0755);
        const int next = ::openat(fd, std::string(20, 'd').c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
    }
    const int file = ::openat(fd, nfd("바닥").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(file, 0);
    ::close(file);
    ::close(fd);
    const NfdScanResult result = scan();
    EXPECT_EQ(result.total, 301u);
    EXPECT_EQ(names_of(result.at_risk), std::vector<std::string>{nfd("바닥")});
    // GNU rm walks relative to open directories; a removal by paths would fail here.
    EXPECT_EQ(test::run_process({"/bin/rm", "-rf", root_.path() + "/" + std::string(20, 'd')}).exit_code, 0);
}

// A version-control work tree is left alone as a whole: neither the folder nor anything
// in it is counted, and the report says how many were skipped. A ".git" file that is
// not a link to a repository makes no work tree.
TEST_F(NfdScanTest, WorkTreesAreSkippedAndCounted) {
    make_dir(nfd("저장소") + "/.git/refs/heads");
    touch(nfd("저장소") + "/" + nfd("추적.txt"));
    touch(nfd("저장소") + "/.git/refs/heads/" + nfd("가지"));
    make_dir("hg/.hg");
    touch("hg/" + nfd("파일"));
    make_dir("deep/svn/.svn");
    make_dir("linked");
    test::write_text(root_.path() + "/linked/.git", "gitdir: /elsewhere/.git/worktrees/linked\n");
    touch("linked/" + nfd("연결"));
    make_dir("plain");
    test::write_text(root_.path() + "/plain/.git", "not a link");
    touch(nfd("밖.txt"));

    const NfdScanResult result = scan();
    EXPECT_EQ(result.repositories_skipped, 4u);
    EXPECT_EQ(result.total, 4u); // deep, plain, plain/.git and 밖.txt
    EXPECT_EQ(names_of(result.at_risk), std::vector<std::string>{nfd("밖.txt")});
    EXPECT_EQ(result.hidden, 1u); // plain/.git
    EXPECT_NE(scan_main_text(result).find("\n\n저장소 폴더 4개는 건너뜀"), std::string::npos);

    const auto itself = scan_nfd_names(root_.path() + "/" + nfd("저장소"));
    ASSERT_TRUE(itself);
    EXPECT_EQ(itself->total, 0u);
    EXPECT_EQ(scan_main_text(*itself),
              "검사 대상 안에 한글이 포함된 파일/폴더가 없습니다.\n(전체 0개 검사)\n\n"
              "저장소 폴더 1개는 건너뜀 (.git 등 버전 관리 폴더가 있는 폴더: 이름은 "
              "버전 관리 도구로 바꾸세요)");
}

// A folder that is swapped after the walk looked at it, for a link to "/" or for
// another folder, is not entered: the walk opens folders relative to their parent
// without following links and checks that each is the one it looked at.
TEST_F(NfdScanTest, AFolderSwappedDuringTheWalkIsNotEntered) {
    for (const bool to_link : {true, false}) {
        SCOPED_TRACE(to_link ? "link to /" : "another folder");
        test::TempDir tree;
        for (const std::string folder : {"a", "b"}) {
            std::filesystem::create_directories(tree.path() + "/" + folder);
            test::write_text(tree.path() + "/" + folder + "/" + nfd("안쪽") + folder, "x");
        }
        std::string swapped;
        ScanOptions options;
        options.progress_interval = std::chrono::milliseconds(0);
        options.progress = [&](std::size_t, const std::string& folder) {
            if (folder == tree.path() || !swapped.empty()) {
                return;
            }
            // The first subfolder is being listed; its sibling was looked at already.
            swapped = folder.ends_with("/a") ? "b" : "a";
            const std::string path = tree.path() + "/" + swapped;
            ASSERT_EQ(::rename(path.c_str(), (path + ".old").c_str()), 0);
            if (to_link) {
                ASSERT_EQ(::symlink("/", path.c_str()), 0);
            } else {
                std::filesystem::create_directories(path);
                test::write_text(path + "/" + nfd("바꿔치기"), "x");
            }
        };
        const auto result = scan_nfd_names(tree.path(), options);
        ASSERT_TRUE(result);
        ASSERT_FALSE(swapped.empty());
        const std::string entered = swapped == "a" ? "b" : "a";
        EXPECT_EQ(result->total, 3u); // a, b and the file of the folder entered first
        EXPECT_EQ(names_of(result->at_risk), (std::vector<std::string>{nfd("안쪽") + entered}));
    }
}

NfdScanResult counts(std::size_t total, std::size_t hidden, std::size_t office, std::size_t safe,
                     std::size_t at_risk) {
    NfdScanResult result;
    result.target_path = "/검사/폴더";
    result.total = total;
    result.hidden = hidden;
    result.office_temp = office;
    for (std::size_t i = 0; i < safe; ++i) {
        result.safe.push_back({"", "안전" + std::to_string(i), false, ScanCategory::Normal});
    }
    for (std::size_t i = 0; i < at_risk; ++i) {
        result.at_risk.push_back({"", "위험" + std::to_string(i), i == 0, ScanCategory::Normal});
    }
    result.hangul = safe + at_risk;
    result.safe_count = safe;
    result.at_risk_count = at_risk;
    return result;
}

TEST(NfdScanReport, MainAndInformativeTexts) {
    const auto none = counts(3, 0, 0, 0, 0);
    EXPECT_EQ(scan_main_text(none), "검사 대상 안에 한글이 포함된 파일/폴더가 없습니다.\n(전체 3개 검사)");
    EXPECT_EQ(scan_informative_text(none), "");

    const auto safe = counts(5, 1, 0, 2, 0);
    EXPECT_EQ(scan_main_text(safe),
              "Windows로 보내도 깨지지 않습니다.\n\n한글 포함 항목 2개 모두 호환 가능(NFC) "
              "형태입니다.\n(전체 검사 5개  (숨김파일 1개 포함))");
    EXPECT_EQ(
        scan_informative_text(safe),
        "현재 폴더의 한글 파일은 모두 호환 가능 형태입니다.\n상세 목록은 아래 '상세 보기'를 확인하세요.");

    const auto risky = counts(9, 2, 1, 1, 3);
    EXPECT_EQ(
        scan_main_text(risky),
        "Windows로 보내면 깨질 수 있는 항목 3개\n\n한글 포함 항목: 4개\n  · 호환 OK (NFC): 1개\n  · 깨질 "
        "위험 (NFD/혼합): 3개\n\n전체 검사: 9개  (숨김파일 2개 포함, Office 임시파일(~$) 1개 포함)");
    EXPECT_EQ(scan_informative_text(risky), "아래 '변환하기'를 누르면 즉시 NFC로 바꿉니다.\n(Office "
                                            "임시파일·숨김파일은 자동 변환에서 제외됩니다)");
    EXPECT_EQ(scan_informative_text(counts(4, 0, 0, 0, 4)), "아래 '변환하기'를 누르면 즉시 NFC로 바꿉니다.");
    EXPECT_EQ(scan_summary_suffix(counts(4, 0, 2, 0, 0)), "  (Office 임시파일(~$) 2개 포함)");
}

// Names at risk without Hangul, names that are not UTF-8 and skipped work trees get
// lines of their own; "변환하기" offers the names that read as CP949 too.
TEST(NfdScanReport, OtherNamesHaveLinesOfTheirOwn) {
    auto result = counts(12, 0, 0, 1, 2);
    result.at_risk.push_back({"", nfd("résumé"), false, ScanCategory::Normal});
    result.at_risk_count = 3;
    result.not_utf8.push_back({"", "\xB0\xA1", false, ScanCategory::Normal, nfc("가")});
    result.not_utf8.push_back({"", ".bad\xFF", true, ScanCategory::Hidden});
    result.not_utf8_count = 2;
    result.cp949_count = 1;
    result.repositories_skipped = 2;
    EXPECT_EQ(
        scan_main_text(result),
        "Windows로 보내면 깨질 수 있는 항목 5개\n\n한글 포함 항목: 3개\n  · 호환 OK (NFC): 1개\n  · 깨질 "
        "위험 (NFD/혼합): 2개\n\n한글이 없는 이름 중 깨질 위험 (NFD/혼합): 1개\n\nUTF-8이 아닌 이름: 2개\n  "
        "· "
        "Windows 한글(CP949)로 읽히는 이름: 1개\n  · 어떤 인코딩인지 알 수 없는 이름: 1개\n\n전체 검사: "
        "12개\n\n저장소 폴더 2개는 건너뜀 (.git 등 버전 관리 폴더가 있는 폴더: 이름은 버전 관리 도구로 "
        "바꾸세요)");
    EXPECT_TRUE(scan_offers_conversion(result));
    EXPECT_EQ(scan_informative_text(result),
              "아래 '변환하기'를 누르면 즉시 NFC로 바꿉니다.\nWindows 한글(CP949) "
              "이름 1개도 UTF-8 이름으로 바꿉니다.");
    const auto lines = test::split_lines(scan_details(result));
    const std::vector<std::string> block{"=== UTF-8이 아닌 이름 (Windows에서 깨짐) ===",
                                         "  [파일] \\xB0\\xA1 (CP949로 읽으면: " + nfc("가") + ")",
                                         "  [폴더] .bad\\xFF (알 수 없는 인코딩) (숨김파일)", ""};
    const auto at = std::find(lines.begin(), lines.end(), block[0]);
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(std::vector<std::string>(at, at + 4), block);

    // Only names that cannot be read: at risk, but nothing to convert.
    auto unreadable = counts(1, 0, 0, 0, 0);
    unreadable.not_utf8_count = 1;
    EXPECT_FALSE(scan_offers_conversion(unreadable));
    EXPECT_TRUE(scan_main_text(unreadable).starts_with("Windows로 보내면 깨질 수 있는 항목 1개\n"));
    EXPECT_EQ(scan_informative_text(unreadable),
              "UTF-8이 아닌 이름은 어떤 인코딩인지 알 수 없어 바꿀 수 없습니다.");
}

// Progress names each folder as it is listed; a stop between two folders ends the scan
// with what was counted so far and says that it was cut short.
TEST_F(NfdScanTest, ProgressAndStopBetweenFolders) {
    make_dir("a");
    touch("a/" + nfd("하나"));
    make_dir("b");
    touch("b/" + nfd("둘"));

    std::vector<std::string> folders;
    std::atomic<bool> stop{false};
    ScanOptions options;
    options.progress_interval = std::chrono::milliseconds(0);
    options.progress = [&](std::size_t, const std::string& folder) { folders.push_back(folder); };
    const auto whole = scan_nfd_names(root_.path(), options);
    ASSERT_TRUE(whole.has_value());
    EXPECT_FALSE(whole->interrupted);
    EXPECT_EQ(whole->total, 4u);
    std::sort(folders.begin(), folders.end()); // subfolders come in listing order
    EXPECT_EQ(folders, (std::vector<std::string>{root_.path(), root_.path() + "/a", root_.path() + "/b"}));

    options.stop = &stop;
    options.progress = [&](std::size_t, const std::string&) { stop = true; };
    const auto cut = scan_nfd_names(root_.path(), options);
    ASSERT_TRUE(cut.has_value());
    EXPECT_TRUE(cut->interrupted);
    EXPECT_EQ(cut->total, 2u); // the two folders in the top one, nothing inside them
}

TEST(NfdScanReport, DetailsListAtMostFiftyPerBlock) {
    auto result = counts(70, 1, 1, 1, 60);
    result.safe[0].category = ScanCategory::Hidden;
    result.at_risk[1].category = ScanCategory::OfficeTemp;
    const auto lines = test::split_lines(scan_details(result));
    ASSERT_GE(lines.size(), 62u);
    EXPECT_EQ(lines[0], "=== Windows에서 깨질 가능성이 있는 항목 ===");
    EXPECT_EQ(lines[1], "  [폴더] 위험0");
    EXPECT_EQ(lines[2], "  [파일] 위험1 (Office 임시파일)");
    EXPECT_EQ(lines[50], "  [파일] 위험49");
    EXPECT_EQ(lines[51], "  ...외 10개");
    const std::vector<std::string> rest(lines.begin() + 52, lines.end());
    const std::vector<std::string> expected{
        "",
        "=== 호환 OK (NFC) 형태 항목 ===",
        "  [파일] 안전0 (숨김파일)",
        "",
        "※ Office 임시파일(~$xxx)은 Excel/Word 등에서 해당 문서가 현재 열려 있을 때만 존재합니다. 이 파일은 "
        "자동 "
        "변환 대상에서 제외되며, 직접 rename하면 원본 문서가 손상될 수 있으니 그대로 두세요.",
        "",
        "검사 경로: /검사/폴더",
        "",
        "참고:",
        "• macOS에서 직접 만든 한글 파일은 대부분 NFC 형태로 저장됩니다.",
        "• NFD 파일은 주로 Windows/Linux에서 복사되어 들어온 파일입니다.",
        "• 숨김파일(.으로 시작)은 자동 변환 대상에서 제외됩니다.",
    };
    EXPECT_EQ(rest, expected);

    const auto plain = test::split_lines(scan_details(counts(1, 0, 0, 0, 0)));
    EXPECT_EQ(plain,
              (std::vector<std::string>{"검사 경로: /검사/폴더", "", "참고:",
                                        "• macOS에서 직접 만든 한글 파일은 대부분 NFC 형태로 저장됩니다.",
                                        "• NFD 파일은 주로 Windows/Linux에서 복사되어 들어온 파일입니다."}));
}

} // namespace
} // namespace sorvane
