/*
 * Runs conversions and scans to their end and answers each job with one result signal, carrying
 * either a result or the text of a standard exception. Both conversion slots go through
 * convert_one(), which also writes the event log, while scan() only reads names. The shared stop
 * flag is passed down to folder conversions and scans and is tested between the paths of a list.
 */
#include "app/manual_tools/manual_tools_worker.h"

#include "app/base/qt_bridges.h"
#include "app/conversion/single_file_conversion.h"
#include "app/scan/nfd_scan.h"
#include "converter/conversion_log.h"
#include "shared/paths.h"

#include <exception>

namespace sorvane {

// Keeps a reference, so the flag must outlive the worker.
ManualToolsWorker::ManualToolsWorker(const std::atomic<bool>& stop) : stop_(stop) {}

// Only a folder run receives the options, and with them the stop flag and progress callback; a
// single file runs without either. Exceptions pass through to the calling slot.
converter::RunResult ManualToolsWorker::convert_one(const std::string& path, bool folder, bool from_cp949) {
    converter::ConversionOptions options;
    options.stop = &stop_;
    options.from_cp949 = from_cp949;
    options.progress = [this](const converter::ConversionProgress& progress) {
        emit progressed(RunProgress{progress.examined, progress.renamed, progress.failed,
                                    path_to_qstring(progress.folder)});
    };
    converter::RunResult result =
        folder ? converter::convert_to_nfc(path, options) : convert_single_file_to_nfc(path, from_cp949);
    if (result.has_events()) {
        converter::write_event_log(result, path, std::chrono::system_clock::now());
    }
    return result;
}

void ManualToolsWorker::convert(const QString& target_path, bool folder, bool from_cp949) {
    ConversionRun run;
    try {
        // Held by shared pointer, so the queued signal copies a pointer and not the lists of
        // names.
        run.result = std::make_shared<converter::RunResult>(
            convert_one(qstring_to_path(target_path), folder, from_cp949));
    } catch (const std::exception& error) {
        run.error = utf8_to_qstring(error.what());
    }
    emit converted(run);
}

void ManualToolsWorker::convert_paths(const QStringList& paths) {
    ConversionRun run;
    try {
        auto total = std::make_shared<converter::RunResult>();
        for (const QString& target : paths) {
            // If the stop comes during the second of three paths, this test ends the loop before
            // the third. Relaxed order is enough, as the flag guards no other data.
            if (stop_.load(std::memory_order_relaxed)) {
                total->interrupted = true;
                break;
            }
            const std::string path = qstring_to_path(target);
            const converter::RunResult one = convert_one(path, directory_exists(path));
            for (const std::string_view line : one.converted_files) {
                total->converted_files.push_back(line);
            }
            for (const std::string_view line : one.failed_files) {
                total->failed_files.push_back(line);
            }
            // Counters are added up, while interrupted stays true once any path has set it.
            total->legacy_names_seen += one.legacy_names_seen;
            total->repositories_skipped += one.repositories_skipped;
            total->listing_failures += one.listing_failures;
            total->interrupted = total->interrupted || one.interrupted;
        }
        run.result = std::move(total);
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
            // A scan renames nothing, so the renamed and failed counts are sent as zero.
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
