// The central log as plain text, newest lines in view, with reload and delete. The file
// is read on a worker thread from its end: the last lines show at once, earlier ones
// come a chunk at a time when the view is scrolled to its top, and a line shortened
// for the view opens whole on a double-click or from the context menu.
#pragma once

#include "app/base/worker_thread.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTextCursor>

#include <functional>
#include <memory>
#include <string>

class QPlainTextEdit;

namespace sorvane {

class LogLineDialog;
class LogViewerWorker;
struct LogViewerChunk;

class LogViewerDialog : public QDialog {
    Q_OBJECT
public:
    // `log_path` is the central log of the home the window works on. The text area is
    // the plain text view named "logText".
    explicit LogViewerDialog(std::string log_path, QWidget* parent = nullptr);
    ~LogViewerDialog() override;

    // Reads the file anew: its last lines, scrolled to the end, once the worker has
    // them; or why there is nothing to show.
    void load_log();
    // Asks first; on Yes removes the file (not just its content).
    void clear_log();

    // The latest load has not shown its text yet.
    bool is_loading() const { return loading_; }
    // Part of the file before the lines shown is still to be loaded.
    bool has_earlier() const { return has_earlier_; }
    // Loads the chunk before the lines shown, as scrolling to the top does.
    void load_earlier();

signals:
    // The latest load's text, or a chunk of earlier lines, is in the text area.
    void text_shown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct LineView {
        qint64 offset = -1;
        QPointer<LogLineDialog> dialog;
    };
    struct ShortenedLine {
        QTextCursor mark;
        qint64 offset = -1;
    };

    void show_message(const QString& text);
    void on_chunk(quint64 load, const LogViewerChunk& chunk);
    void on_failed(quint64 load, const QString& message);
    void insert_pieces(QTextCursor& cursor, const LogViewerChunk& chunk);
    void show_whole_line(qint64 offset);
    QList<LineView> take_line_views(quint64 load, qint64 offset);
    void show_context_menu(const QPoint& position);
    qint64 whole_line_offset_at(const QPoint& position) const;
    void forget_load();
    // Queues a read on the worker thread; skipped when the viewer is closing.
    void post_read(std::function<void(LogViewerWorker&)> read);

    std::string log_path_;
    QPlainTextEdit* log_text_ = nullptr;
    std::unique_ptr<LogViewerWorker> worker_; // used on thread_ only; its signals come back queued
    WorkerThread thread_;
    quint64 load_ = 0;
    bool loading_ = false;
    bool has_earlier_ = false;
    bool earlier_pending_ = false;
    QList<ShortenedLine> shortened_;
    QList<LineView> line_views_;
};

} // namespace sorvane
