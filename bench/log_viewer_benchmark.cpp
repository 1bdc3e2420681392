// The log viewer on a generated 100 MB central log holding one line of 20 MB (what a
// conversion of a million entries writes): the time until its newest lines are in the
// text area, the time until the view is filled, the time to open the long line whole,
// and the longest pause of the window's event loop (a timer ticking every 5 ms) while
// any of it goes on. With --before it also times the viewer as it used to be: the whole
// file read and put into the text area on the window's thread.
//
//   sorvane-log-viewer-bench [--before] [megabytes=100] [long-line-megabytes=20]
#include "app/dialogs/log_line_dialog.h"
#include "app/dialogs/log_viewer_dialog.h"
#include "app/theme/bundled_fonts.h"
#include "bench/before_run_args.h"
#include "shared/file_io.h"
#include "tests/support/event_loop_gaps.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

void generate_log(const std::string& path, std::size_t total, std::size_t long_line) {
    std::string text;
    text.reserve(total + 4096);
    const auto add_lines = [&](std::size_t until, const char* tag) {
        for (int i = 0; text.size() < until; ++i) {
            text += "[2026-12-15 06:37:04] 자동 변환 성공: " + std::string(tag) + "회의록_" +
                    std::to_string(i) + ".hwp → 회의록_" + std::to_string(i) + ".hwp\n";
        }
    };
    add_lines(total - long_line - 64 * 1024, "");
    std::string line = "[2026-12-15 06:37:05] 변환 완료:";
    for (int i = 0; line.size() < long_line; ++i) {
        line += " 한글" + std::to_string(i) + ".txt → 한글" + std::to_string(i) + ".txt,";
    }
    text += line + "\n";
    add_lines(total, "끝_");
    std::string error;
    if (!sorvane::write_file_synced(path, text, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
}

void wait_for(const std::function<bool()>& condition, const char* what) {
    if (!QTest::qWaitFor(condition, 120000)) {
        std::fprintf(stderr, "gave up waiting: %s\n", what);
        std::exit(1);
    }
}

void measure_now(const std::string& path) {
    // The first paint of Hangul in the log's font loads fonts, as the main window has
    // done before the viewer opens.
    QPlainTextEdit warm_up(QStringLiteral("한글 로그"));
    warm_up.setFont(sorvane::monospace_font());
    warm_up.grab();

    sorvane::test::EventLoopGaps gaps;
    QElapsedTimer clock;
    clock.start();
    sorvane::LogViewerDialog viewer(path);
    auto* const log_text = viewer.findChild<QPlainTextEdit*>(QStringLiteral("logText"));
    viewer.show();
    gaps.reset(); // from here on the window's thread is free to answer
    wait_for([&] { return !viewer.is_loading(); }, "the first lines");
    const qint64 first_lines = clock.elapsed();
    wait_for([&] { return log_text->verticalScrollBar()->maximum() > 0 || !viewer.has_earlier(); },
             "a filled view");
    QTest::qWait(300); // loads that filling the view started have landed
    const qint64 filled = clock.elapsed();
    std::printf("now:    first lines shown after %lld ms; view filled after %lld ms; longest event-loop "
                "pause %lld ms\n",
                static_cast<long long>(first_lines), static_cast<long long>(filled - 300),
                static_cast<long long>(gaps.longest()));

    // Scrolled to the top until the long line is in the text area.
    QScrollBar* bar = log_text->verticalScrollBar();
    gaps.reset();
    clock.restart();
    int chunks = 0;
    while (viewer.has_earlier() && log_text->document()->find(QStringLiteral(" … (전체 ")).isNull()) {
        const int blocks = log_text->document()->blockCount();
        bar->setValue(bar->maximum());
        bar->setValue(bar->minimum());
        wait_for([&] { return log_text->document()->blockCount() > blocks; }, "an earlier chunk");
        ++chunks;
    }
    std::printf(
        "now:    %d earlier chunk(s) up to the long line, %lld ms each; longest event-loop pause %lld ms\n",
        chunks, static_cast<long long>(chunks > 0 ? clock.elapsed() / chunks : 0),
        static_cast<long long>(gaps.longest()));
    const QTextCursor shortened = log_text->document()->find(QStringLiteral(" … (전체 "));
    if (shortened.isNull()) {
        std::printf("now:    no shortened line in view\n");
        return;
    }
    log_text->setTextCursor(shortened);
    log_text->ensureCursorVisible();
    gaps.reset();
    clock.restart();
    QTest::mouseDClick(log_text->viewport(), Qt::LeftButton, {}, log_text->cursorRect(shortened).center());
    const qint64 opened = clock.elapsed();
    auto* line_view = viewer.findChild<sorvane::LogLineDialog*>();
    wait_for([&] { return line_view != nullptr && line_view->is_complete(); }, "the whole line");
    std::printf(
        "now:    long line's view open after %lld ms, whole line in it after %lld ms; longest event-loop "
        "pause %lld ms\n",
        static_cast<long long>(opened), static_cast<long long>(clock.elapsed()),
        static_cast<long long>(gaps.longest()));
}

// The viewer as it used to be: everything on the window's thread, so the event loop
// pauses for the whole of it.
void measure_before(const std::string& path) {
    QElapsedTimer clock;
    clock.start();
    QPlainTextEdit text;
    text.setGeometry(100, 100, 800, 600);
    text.show();
    std::string error;
    const auto content = sorvane::read_file(path, &error);
    text.setPlainText(QString::fromUtf8(content->data(), static_cast<qsizetype>(content->size())));
    text.moveCursor(QTextCursor::End);
    text.verticalScrollBar()->setValue(text.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    std::printf("before: last lines shown after %lld ms, all of it one pause of the event loop\n",
                static_cast<long long>(clock.elapsed()));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const sorvane::bench::BeforeRunArgs args = sorvane::bench::parse_before_run_args(argc, argv);
    const bool before = args.before;
    const std::size_t megabytes = std::stoul(args.at(0, "100"));
    const std::size_t long_megabytes = std::stoul(args.at(1, "20"));
    std::string folder =
        (std::filesystem::temp_directory_path() / "sorvane-log-viewer-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        return 1;
    }
    const std::string path = folder + "/sorvane.log";
    generate_log(path, megabytes << 20, long_megabytes << 20);
    std::printf("log: %zu MiB with one line of %zu MiB near its end\n", megabytes, long_megabytes);
    measure_now(path);
    if (before) {
        measure_before(path);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
