// The helper's event lines: written as the log shows them, and read back by the one
// parser the application uses, whatever the names in them hold.
#include "shared/log_format.h"
#include "shared/log_protocol.h"

#include <gtest/gtest.h>
#include <ostream>

namespace sorvane {

// Checks the helper's log messages in both directions: the exact text the writers make, and the
// events parse_helper_event gets back from it. Names pass through an escaped form that holds
// neither ", " nor "→", so separators in a message can be told from the same characters in a name.
// The tests build items, gather them into messages, add a time stamp and line break, and parse the
// line without its break. The last test does this for batches spread over several messages. This
// printer gives GoogleTest readable events in failure output.
void PrintTo(const HelperEvent& e, std::ostream* os) {
    *os << "{kind " << static_cast<int>(e.kind) << " | " << e.folder << " | " << e.count << "}";
}

namespace {

// The failure messages for `items`, gathered as the helper gathers them.
std::vector<std::string> rename_failed_messages(const std::vector<std::string>& items,
                                                size_t max_bytes = kSummaryMessageBytes) {
    // Renamed items go to renamed_messages as a whole list, but failed ones are added one by one,
    // so this wrapper lets the tests treat both kinds alike.
    SummaryMessages messages = SummaryMessages::rename_failed(max_bytes);
    for (const std::string& item : items) {
        messages.add(item);
    }
    return messages.take();
}

// The one summary message a short list makes.
std::string only_message(const std::vector<std::string>& messages) {
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // string. The test therefore runs on after a wrong count, and the next line must not call
    // front() on an empty list.
    EXPECT_EQ(messages.size(), 1u);
    return messages.empty() ? std::string() : messages.front();
}

TEST(LogProtocol, MessagesAsTheLogShowsThem) {
    EXPECT_EQ(folder_missing_message("/Users/me/받은 파일"), "⚠ MISSING_FOLDER: /Users/me/받은 파일");
    EXPECT_EQ(folder_restored_message("/Users/me/받은 파일"), "폴더 복구됨: /Users/me/받은 파일");
    EXPECT_EQ(only_message(renamed_messages({renamed_item("가.txt", "가.txt")})),
              "자동 변환 성공: 가.txt → 가.txt");
    EXPECT_EQ(only_message(renamed_messages({renamed_item("a", "b"), renamed_item("c", "d")})),
              "자동 변환 성공: a → b, c → d");
    EXPECT_EQ(only_message(
                  rename_failed_messages({rename_failed_item("a", "이유"), rename_failed_item("b", "이유")})),
              "자동 변환 실패: a: 이유, b: 이유");
    // Separators inside a name are escaped; a comma without a blank after it is not one.
    EXPECT_EQ(renamed_item("보고서 초안→최종.txt", "a,b, c"),
              "보고서 초안\\xE2\\x86\\x92최종.txt → a,b\\x2C c");
    // An empty list makes no message at all, not a marker with nothing behind it.
    EXPECT_TRUE(renamed_messages({}).empty());
}

TEST(LogProtocol, NameFormGivesTheNameBack) {
    // Some names already look escaped, such as a literal \x2C, or end in a backslash. They come
    // back unchanged only if the form keeps literal backslashes apart from its own escapes.
    const std::string names[] = {
        "가→나→다.txt",    "보고서, 최종본.hwp", "끝에 쉼표,", "\\x2C 그대로",
        "\\xE2\\x86\\x92", "역\\\\슬래시\\",     "줄\n바꿈\r", std::string("\xff\xfe 깨진 바이트"),
        ", →, ",
    };
    for (const std::string& name : names) {
        const std::string form = log_name_form(name);
        EXPECT_EQ(log_text_unescaped(form), name) << form;
        EXPECT_EQ(form.find("→"), std::string::npos) << form;
        EXPECT_EQ(form.find(", "), std::string::npos) << form;
        EXPECT_EQ(form.find('\n'), std::string::npos) << form;
    }
}

TEST(LogProtocol, WhatTheHelperWritesTheApplicationReads) {
    using Kind = HelperEventKind;
    struct Case {
        std::string line;
        // nullopt stands for a line that must be read as no event.
        std::optional<HelperEvent> expected;
    };
    // Folder messages take this writer. Summary messages take the one below, because their items
    // are already in name form.
    auto line = [](const std::string& message) { return format_log_line("2025-03-01 09:05:07", message); };
    auto summary = [](const std::vector<std::string>& messages) {
        return format_log_form_line("2025-03-01 09:05:07", only_message(messages));
    };
    // The marker at the start of the message decides the kind, so a folder path or file name that
    // contains another marker changes nothing. Folder events carry the path and count 1; summaries
    // carry an empty folder and the number of items. In the row with "회의록, 최종.txt", the name and
    // its reason each hold ", ": unescaped, the message would split into four pieces, but 2 is
    // expected.
    const Case cases[] = {
        {line(folder_missing_message("/Users/me/받은 파일")),
         HelperEvent{Kind::FolderMissing, "/Users/me/받은 파일", 1}},
        {line(folder_missing_message("/Users/me/자동 변환 성공: a → b")),
         HelperEvent{Kind::FolderMissing, "/Users/me/자동 변환 성공: a → b", 1}},
        {line(folder_restored_message("/Users/me/받은 파일 ")),
         HelperEvent{Kind::FolderRestored, "/Users/me/받은 파일", 1}},
        {summary(renamed_messages({renamed_item("가", "가")})), HelperEvent{Kind::Renamed, {}, 1}},
        {summary(renamed_messages({renamed_item("자동 변환 실패: x", "y"), renamed_item("a", "b")})),
         HelperEvent{Kind::Renamed, {}, 2}},
        // Names that hold the separators count once each.
        {summary(renamed_messages({renamed_item("보고서 초안→최종.txt", "보고서 초안→최종.txt"),
                                   renamed_item("가→나→다.txt", "가→나→다.txt")})),
         HelperEvent{Kind::Renamed, {}, 2}},
        {summary(rename_failed_messages({rename_failed_item("회의록, 최종.txt", "권한 없음, 읽기 전용"),
                                         rename_failed_item("a,b", "이유")})),
         HelperEvent{Kind::RenameFailed, {}, 2}},
        {summary(rename_failed_messages({rename_failed_item("⚠ MISSING_FOLDER: x", "이유")})),
         HelperEvent{Kind::RenameFailed, {}, 1}},
        {summary(rename_failed_messages(
             {rename_failed_item("a", "x"), rename_failed_item("b", "y"), rename_failed_item("c", "z")})),
         HelperEvent{Kind::RenameFailed, {}, 3}},
        // A name with a line break cannot start a line of its own.
        {summary(renamed_messages({renamed_item("줄\n[2025-06-01 09:00:00] ⚠ MISSING_FOLDER: /x", "y")})),
         HelperEvent{Kind::Renamed, {}, 1}},
        // The helper's other lines carry no event, whatever names they hold.
        {line("새 NFD 파일 감지: ⚠ MISSING_FOLDER: 회사 문서"), std::nullopt},
        {line("알림 이벤트: 소르바네 변환 완료 - 1개 파일 이름을 변환했습니다"), std::nullopt},
        {line("자동 변환 성공: "), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.line.back(), '\n');
        // The first line break must also be the last character, so one message can never become
        // two log lines.
        EXPECT_EQ(c.line.find('\n'), c.line.size() - 1) << c.line;
        // The parser is given the line without its break, hence the last character is cut off.
        EXPECT_EQ(parse_helper_event(c.line.substr(0, c.line.size() - 1)), c.expected) << c.line;
    }
    // Without the writers' time stamp a marker is only text.
    EXPECT_EQ(parse_helper_event(only_message(renamed_messages({renamed_item("가", "가")}))), std::nullopt);
}

TEST(LogProtocol, ABatchBecomesBoundedLinesWhoseCountsAddUp) {
    std::vector<std::string> renamed;
    std::vector<std::string> failed;
    for (int i = 0; i < 500; ++i) {
        // Each name holds both separators, so a count taken from unescaped text would be too high.
        const std::string name = "보고서 초안→최종 " + std::to_string(i) + ", 사본.txt";
        renamed.push_back(renamed_item(name, name));
        failed.push_back(rename_failed_item(name, "권한 없음"));
    }
    const size_t bound = 4096;
    for (const auto& [items, kind] :
         {std::pair{renamed, HelperEventKind::Renamed}, std::pair{failed, HelperEventKind::RenameFailed}}) {
        const std::vector<std::string> messages = kind == HelperEventKind::Renamed
                                                      ? renamed_messages(items, bound)
                                                      : rename_failed_messages(items, bound);
        // Escaped, a renamed item takes about 111 bytes and a failed one about 68. With
        // separators, 500 items come to some 56,000 and 35,000 bytes, which need at least 14 and 9
        // messages of 4096 bytes.
        EXPECT_GT(messages.size(), 5u);
        size_t total = 0;
        std::string rejoined;
        for (const std::string& message : messages) {
            EXPECT_LE(message.size(), bound);
            const auto event = parse_helper_event(format_log_form_line("2025-03-01 09:05:07", message));
            // Must stop the test here, since the lines below dereference the event.
            ASSERT_TRUE(event);
            EXPECT_EQ(event->kind, kind);
            total += event->count;
            // Cuts at the first ": ", which ends the marker; failed items hold a ": " of their own
            // further on. The ", " between two messages is put back because a split leaves it out.
            rejoined += (rejoined.empty() ? "" : ", ") + message.substr(message.find(": ") + 2);
        }
        EXPECT_EQ(total, items.size());
        // Every item, in order, each in one line.
        std::string joined;
        for (const std::string& item : items) {
            joined += (joined.empty() ? "" : ", ") + item;
        }
        // Equal text shows that no item was lost, repeated, reordered or cut at a split, which the
        // total alone would not.
        EXPECT_EQ(rejoined, joined);
    }
    // An item longer than the bound has a line of its own.
    const std::string long_item = renamed_item(std::string(300, 'a'), "b");
    EXPECT_EQ(renamed_messages({renamed_item("x", "y"), long_item, renamed_item("x", "y")}, 100).size(), 3u);
}

} // namespace
} // namespace sorvane
