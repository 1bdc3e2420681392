#include "app/manual_tools/manual_tools_worker.h"

#include "app/logic/nfd_scan.h"
#include "app/logic/single_file_conversion.h"
#include "app/widgets/qt_bridges.h"
#include "converter/conversion_log.h"

#include <exception>

namespace sorvane {

ManualToolsWorker::ManualToolsWorker(const std::atomic<bool>& stop) : stop_(stop) {}

void ManualToolsWorker::convert(const QString& target_path, bool folder, bool from_cp949) {
    const std::string path = qstring_to_path(target_path);
    ConversionRun run;
    try {
        converter::ConversionOptions options;
        options.stop = &stop_;
        options.from_cp949 = from_cp949;
        options.progress = [this](const converter::ConversionProgress& progress) {
            emit progressed(RunProgress{progress.examined, progress.renamed, progress.failed,
                                        path_to_qstring(progress.folder)});
        };
        auto result = std::make_shared<converter::ConversionResult>(
            folder ? converter::convert_to_nfc(path, options) : convert_single_file_to_nfc(path, from_cp949));
        if (result->has_events()) {
            converter::write_event_log(*result, path, std::chrono::system_clock::now());
        }
        run.result = std::move(result);
    } catch (const std::exception& error) {
        run.error = utf8_to_qstring(error.what());
    }
    emit converted(run);
}

void ManualToolsWorker::scan(const QString& target_path) {
    ScanRun run;
    try {
        ScanOptions options;
        options.stop = &stop_;
        options.progress = [this](std::size_t examined, const std::string& folder) {
            emit progressed(RunProgress{examined, 0, 0, path_to_qstring(folder)});
        };
        run.result = std::make_shared<const std::optional<NfdScanResult>>(
            scan_nfd_names(qstring_to_path(target_path), options));
    } catch (const std::exception& error) {
        run.error = utf8_to_qstring(error.what());
    }
    emit scanned(run);
}

} // namespace sorvane
