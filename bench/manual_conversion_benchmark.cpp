// The window's event loop during a manual conversion of a large generated tree: the
// longest pause between two ticks of a 5 ms timer on the window's thread, from the
// moment the conversion is confirmed until its report (the event block written). With --before it also runs
// the same conversion as it used to run, on the window's thread, for the comparison.
//
//   sorvane-manual-conversion-bench [--before] [entries=1000000] [parent=/dev/shm]
#include "app/base/user_prompts.h"
#include "app/manual_tools/manual_tools_controller.h"
#include "bench/before_run_args.h"
#include "bench/tree_generator.h"
#include "converter/conversion_log.h"
#include "converter/folder_converter.h"
#include "tests/support/event_loop_gaps.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Answers every question with yes and keeps the last box's text.
class YesPrompts : public sorvane::UserPrompts {
public:
    QString last_text;
    void show_message(Icon, const QString&, const QString& text, const QString&, const QString&) override {
        last_text = text;
    }
    bool confirm(const QString&) override { return true; }
    std::optional<QString> choose_file_or_folder(const QString&, const QString&) override { return {}; }
    QString choose_folder(const QString&, const QString&) override { return {}; }
    std::optional<bool> folder_add_guide() override { return {}; }
    bool wait_with_note(const QString&, const QString&,
                        const std::function<void(std::function<void()> done)>& start) override {
        start([] {});
        return true;
    }
    ScanAnswer scan_result(const ScanReport&) override { return ScanAnswer::Close; }
    UpdateAnswer update_available(const sorvane::UpdateNotice&) override { return UpdateAnswer::Later; }
};

std::string fresh_tree(const std::string& home, int entries) {
    const std::string root = home + "/tree";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    QElapsedTimer clock;
    clock.start();
    const auto summary = sorvane::bench::generate_tree(root, entries);
    std::printf("tree: %s (generated in %lld ms)\n", sorvane::bench::describe(summary).c_str(),
                static_cast<long long>(clock.elapsed()));
    return root;
}

} // namespace

int main(int argc, char** argv) {
    const sorvane::bench::BeforeRunArgs args = sorvane::bench::parse_before_run_args(argc, argv);
    const bool before = args.before;
    const int entries = std::atoi(args.at(0, "1000000").c_str());
    const std::string parent = args.at(1, "/dev/shm");
    // The central log and the tree live in a home of their own, never the user's.
    std::string home_template = parent + "/sorvane-bench-XXXXXX";
    if (::mkdtemp(home_template.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string home = home_template;
    ::setenv("HOME", home.c_str(), 1);
    QCoreApplication app(argc, argv);

    YesPrompts prompts;
    sorvane::ManualToolsController controller(home, prompts);
    sorvane::test::EventLoopGaps gaps;

    std::string root = fresh_tree(home, entries);
    QElapsedTimer clock;
    gaps.reset();
    clock.start();
    controller.convert_watched_folder(QString::fromStdString(root));
    if (!QTest::qWaitFor([&] { return !controller.busy(); }, 30 * 60 * 1000)) {
        std::fprintf(stderr, "gave up waiting for the conversion\n");
        return 1;
    }
    QTest::qWait(20);
    std::printf("worker: conversion took %lld ms; longest event-loop pause %lld ms; report: %s\n",
                static_cast<long long>(clock.elapsed()), static_cast<long long>(gaps.longest()),
                prompts.last_text.simplified().toStdString().c_str());

    if (before) {
        root = fresh_tree(home, entries);
        gaps.reset();
        clock.restart();
        // As the tools did it: the conversion, then its event block, on the window's thread.
        const auto result = sorvane::converter::convert_to_nfc(root);
        sorvane::converter::write_event_log(result.converted_files, result.failed_files, root);
        QTest::qWait(20);
        std::printf("before: conversion took %lld ms on the window's thread; longest event-loop pause %lld "
                    "ms; renamed %zu\n",
                    static_cast<long long>(clock.elapsed()), static_cast<long long>(gaps.longest()),
                    result.converted_files.size());
    }
    std::filesystem::remove_all(home);
    return 0;
}
