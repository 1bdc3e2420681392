// The manual tools without their widgets: converting a chosen file or folder tree, the
// NFD scan with its "변환하기" step, and converting a watched folder from the list's
// context menu. The conversions and the scan run on a worker thread, one at a time,
// and can be cancelled; each flow ends in a box, and conversions that renamed
// something are also announced.
#pragma once

#include "app/base/worker_thread.h"
#include "app/central_log/announcement.h"
#include "app/manual_tools/manual_tools_worker.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>

namespace sorvane {

class UserPrompts;

class ManualToolsController : public QObject {
    Q_OBJECT
public:
    ManualToolsController(std::string home, UserPrompts& prompts, QObject* parent = nullptr);
    ~ManualToolsController() override;

    // "파일 또는 폴더 선택": choose, confirm, convert, report.
    void convert_chosen();
    // "검사 시작": choose, scan, report; the report may lead to the conversion.
    void scan_chosen();
    // "지금 수동 변환" of a watched folder: confirm, convert, report.
    void convert_watched_folder(const QString& folder_path);

    // Files and folders handed over at once (dropped on the window, named on the command
    // line): the same confirmation, run, box and banner as a chosen target, all in one
    // run. Paths that are gone or folders in dangerous places are left out and said so.
    void convert_paths(const QStringList& paths);

    // A conversion or a scan is under way.
    bool busy() const { return flow_ != Flow::Idle; }
    // Stops the run between two entries; what was renamed stays renamed and is reported.
    void cancel();

signals:
    // A notification for the user.
    void announce(const QString& title, const QString& message, sorvane::NotificationKind kind);
    // A conversion inside the watched folders may have renamed one of them.
    void watchedFoldersTouched();
    // A long run began (a scan or a conversion), went on, or ended.
    void runStarted(bool scan);
    void progressed(qulonglong examined, qulonglong renamed, qulonglong failed, const QString& folder);
    void runFinished();

private:
    enum class Flow { Idle, ConvertChosen, ConvertWatched, Scan };

    bool refuses_while_busy();
    // The target of a new run from the chooser; nothing when refused as busy or cancelled.
    std::optional<QString> choose_target(const QString& title);
    // `from_cp949` also renames the names that read as CP949 (the scan offered them).
    void run_conversion(const QString& target_path, bool from_cp949 = false);
    void start(Flow flow, const QString& target_path);
    void start_paths(const QStringList& paths);
    void finish();
    void on_converted(const ConversionRun& run);
    void report_chosen(const converter::RunResult& result);
    void report_watched(const converter::RunResult& result);
    void on_scanned(const ScanRun& run);
    bool refuses_folder(const std::string& path);
    QString desktop() const;

    const std::string home_;
    UserPrompts& prompts_;
    std::unique_ptr<ManualToolsWorker> worker_; // used on thread_ only; its signals come back queued
    WorkerThread thread_;                       // its stop flag cancels a run
    Flow flow_ = Flow::Idle;
    QString target_;
    bool target_is_folder_ = false;
    bool from_cp949_ = false;
    // The kind word of the box for several targets ("폴더", "파일" or "항목").
    QString target_type_;
};

} // namespace sorvane
