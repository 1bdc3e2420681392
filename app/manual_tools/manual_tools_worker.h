// Does the manual tools' long work, a conversion or a scan, on its controller's worker
// thread and hands progress and results back as signals, which reach the controller
// queued. It never touches a widget; the stop flag it reads is that thread's.
#pragma once

#include "app/scan/nfd_scan_result.h"
#include "converter/folder_converter.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

namespace sorvane {

struct RunProgress {
    qulonglong examined = 0;
    qulonglong renamed = 0;
    qulonglong failed = 0;
    QString folder;
};

// A conversion's result with its event block written, or the error that ended it.
struct ConversionRun {
    std::shared_ptr<const converter::RunResult> result;
    std::optional<QString> error;
};

// A scan's result (nothing when the target is neither a folder nor a file), or the
// error that ended it.
struct ScanRun {
    std::shared_ptr<const std::optional<NfdScanResult>> result;
    std::optional<QString> error;
};

class ManualToolsWorker : public QObject {
    Q_OBJECT
public:
    explicit ManualToolsWorker(const std::atomic<bool>& stop);

public slots:
    // `from_cp949`: legacy (CP949) names are renamed too.
    void convert(const QString& path, bool folder, bool from_cp949 = false);
    // Several files and folders in one run: each gets its own event block, the result
    // is their sum, and a stop ends the run at the path it reached.
    void convert_paths(const QStringList& paths);
    void scan(const QString& path);

signals:
    void progressed(const sorvane::RunProgress& progress);
    void converted(const sorvane::ConversionRun& run);
    void scanned(const sorvane::ScanRun& run);

private:
    converter::RunResult convert_one(const std::string& path, bool folder, bool from_cp949 = false);

    const std::atomic<bool>& stop_;
};

} // namespace sorvane
