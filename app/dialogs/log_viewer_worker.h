// Reads the central log for the log viewer on the viewer's worker thread: the last lines first,
// earlier chunks and whole long lines when asked. Answers are signals carrying the load
// they belong to, so the viewer can drop answers to a load it has replaced.
#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <memory>
#include <string>

namespace sorvane {

class LogTailReader;

// A run of text for the viewer: plain lines, or one shortened line (without its line
// end) whose whole text starts at `whole_line_offset` in the file.
struct LogViewerPiece {
    QString text;
    qint64 whole_line_offset = -1;
};

// One chunk of lines, oldest first, as pieces to insert one after another.
struct LogViewerChunk {
    QList<LogViewerPiece> pieces;
    bool reaches_start = false;
};

class LogViewerWorker : public QObject {
    Q_OBJECT
public:
    explicit LogViewerWorker(std::string log_path);
    ~LogViewerWorker() override;

    // These run on the worker's thread; each answers with one signal.
    // Opens the log anew and reads its last chunk.
    void open(quint64 load);
    // The chunk before the last one read.
    void read_earlier(quint64 load);
    // The whole line at `offset`.
    void read_whole_line(quint64 load, qint64 offset);
    // Lets go of the file (after it was deleted, so its space is freed).
    void close_log();

signals:
    void log_missing(quint64 load);
    void log_failed(quint64 load, const QString& message);
    void chunk_read(quint64 load, const sorvane::LogViewerChunk& chunk);
    void whole_line_read(quint64 load, qint64 offset, const QString& line);
    void whole_line_failed(quint64 load, qint64 offset, const QString& message);

private:
    void read_chunk(quint64 load);

    std::string path_;
    std::unique_ptr<LogTailReader> reader_;
    quint64 reader_load_ = 0;
};

} // namespace sorvane

Q_DECLARE_METATYPE(sorvane::LogViewerChunk)
