/*
 * Turns the reader's raw lines into text pieces the viewer can insert and sends them back as
 * signals. Opening a load replaces the reader and remembers the load number; later requests run
 * only while that number still matches. A chunk and its failure both leave through read_chunk, for
 * the first read and the earlier ones alike.
 */
#include "app/dialogs/log_viewer_worker.h"

#include "app/central_log/log_tail_reader.h"

namespace sorvane {
namespace {

QString from_utf8(const std::string& bytes) {
    // Bytes that are not UTF-8 show as replacement characters; the rest stays readable.
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Joins plain lines into one run, so the viewer inserts few pieces. A shortened line closes the
// run and stands alone, and its line end opens the next run: "a\n", shortened "bbb" with its end,
// then "c\n" give "a\n", "bbb" and "\nc\n".
LogViewerChunk pieces_of(const LogTailChunk& chunk) {
    LogViewerChunk result;
    result.reaches_start = chunk.reaches_start;
    std::string run;
    for (const LogTailLine& line : chunk.lines) {
        if (line.shortened) {
            if (!run.empty()) {
                result.pieces.push_back({from_utf8(run), -1});
                run.clear();
            }
            result.pieces.push_back({from_utf8(line.text), static_cast<qint64>(line.offset)});
        } else {
            run += line.text;
        }
        if (line.ended) {
            run += '\n';
        }
    }
    // An empty chunk still yields one empty piece, so the list has at least one entry.
    if (!run.empty() || result.pieces.isEmpty()) {
        result.pieces.push_back({from_utf8(run), -1});
    }
    return result;
}

} // namespace

LogViewerWorker::LogViewerWorker(std::string log_path) : path_(std::move(log_path)) {
    // Lets a queued signal carry the chunk from the worker's thread to the viewer's.
    qRegisterMetaType<LogViewerChunk>();
}

// Defined here because the header only forward-declares LogTailReader, and unique_ptr needs the
// full type to delete it.
LogViewerWorker::~LogViewerWorker() = default;

void LogViewerWorker::open(quint64 load) {
    reader_ = std::make_unique<LogTailReader>(path_);
    reader_load_ = load;
    if (reader_->missing()) {
        emit log_missing(load);
        return;
    }
    if (!reader_->error().empty()) {
        emit log_failed(load, QString::fromStdString(reader_->error()));
        return;
    }
    read_chunk(load);
}

void LogViewerWorker::read_earlier(quint64 load) {
    // A request for a replaced load, or one that comes after close_log, is dropped without a
    // signal.
    if (reader_ && reader_load_ == load) {
        read_chunk(load);
    }
}

void LogViewerWorker::read_chunk(quint64 load) {
    std::string error;
    const auto chunk = reader_->read_previous(&error);
    if (!chunk) {
        emit log_failed(load, QString::fromStdString(error));
        return;
    }
    emit chunk_read(load, pieces_of(*chunk));
}

void LogViewerWorker::read_whole_line(quint64 load, qint64 offset) {
    if (!reader_ || reader_load_ != load || offset < 0) {
        return;
    }
    std::string error;
    const auto line = reader_->read_line(static_cast<std::uint64_t>(offset), &error);
    if (!line) {
        emit whole_line_failed(load, offset, QString::fromStdString(error));
        return;
    }
    emit whole_line_read(load, offset, from_utf8(*line));
}

void LogViewerWorker::close_log() {
    reader_.reset();
}

} // namespace sorvane
