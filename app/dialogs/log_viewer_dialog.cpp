/*
 * Shows the end of the log first and puts earlier chunks above it as the user reaches the top.
 * Reads are posted to a worker thread, and their answers come back as queued signals carrying the
 * number of the load they belong to; an answer whose number is no longer current is dropped.
 * Reloading or clearing raises that number and resets the paging state, so late answers cannot mix
 * with new text. Lines the worker shortened are remembered by cursor and file offset, which lets a
 * double click or the menu ask for the whole line in a window of its own.
 */
#include "app/dialogs/log_viewer_dialog.h"

#include "app/base/qt_bridges.h"
#include "app/branding/branding.h"
#include "app/dialogs/log_line_dialog.h"
#include "app/dialogs/log_viewer_worker.h"
#include "app/dialogs/message_box.h"
#include "app/theme/bundled_fonts.h"
#include "shared/file_io.h"
#include "shared/system_error.h"

#include <QContextMenuEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace sorvane {

LogViewerDialog::LogViewerDialog(std::string log_path, QWidget* parent)
    : QDialog(parent), log_path_(std::move(log_path)), thread_(QStringLiteral("log viewer")) {
    setWindowTitle(QString::fromUtf8(branding::kAppNameKo) + QStringLiteral(" 로그"));
    setGeometry(100, 100, 800, 600);

    auto* layout = new QVBoxLayout(this);
    log_text_ = new QPlainTextEdit;
    log_text_->setObjectName(QStringLiteral("logText"));
    log_text_->setReadOnly(true);
    // Without this, each inserted chunk would also be kept for undo.
    log_text_->setUndoRedoEnabled(false);
    QFont font = monospace_font();
    font.setPointSize(12);
    log_text_->setFont(font);
    log_text_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse events of a text edit arrive at its viewport, so the filter has to sit there.
    log_text_->viewport()->installEventFilter(this);
    connect(log_text_, &QWidget::customContextMenuRequested, this, &LogViewerDialog::show_context_menu);
    // This also fires when the code moves the bar; load_earlier ignores calls that come while a
    // read is under way or when nothing earlier is left.
    connect(log_text_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == log_text_->verticalScrollBar()->minimum()) {
            load_earlier();
        }
    });
    layout->addWidget(log_text_);

    auto* buttons = new QHBoxLayout;
    auto* reload = new QPushButton(QStringLiteral("새로고침"));
    auto* clear = new QPushButton(QStringLiteral("로그 지우기"));
    auto* close = new QPushButton(QStringLiteral("닫기"));
    // Buttons in a dialog are auto-default, so Enter could otherwise press one, such as the one
    // that clears the log.
    for (QPushButton* button : {reload, clear, close}) {
        button->setAutoDefault(false);
    }
    connect(reload, &QPushButton::clicked, this, [this] { load_log(); });
    connect(clear, &QPushButton::clicked, this, [this] { clear_log(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    buttons->addWidget(reload);
    buttons->addWidget(clear);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // The worker emits on the worker thread; each answer reaches this thread queued.
    worker_ = std::make_unique<LogViewerWorker>(log_path_);
    // Besides the load number, loading_ is tested, so this message can only take the place of a
    // first chunk and not of lines already shown.
    connect(worker_.get(), &LogViewerWorker::log_missing, this, [this](quint64 load) {
        if (load == load_ && loading_) {
            loading_ = false;
            show_message(QStringLiteral("로그 파일이 없습니다."));
            emit text_shown();
        }
    });
    connect(worker_.get(), &LogViewerWorker::log_failed, this, &LogViewerDialog::on_failed);
    connect(worker_.get(), &LogViewerWorker::chunk_read, this, &LogViewerDialog::on_chunk);
    connect(worker_.get(), &LogViewerWorker::whole_line_read, this,
            [this](quint64 load, qint64 offset, const QString& line) {
                // The list holds only windows that are still open, and more than one when the same
                // line was opened twice.
                for (const LineView& view : take_line_views(load, offset)) {
                    view.dialog->set_line(line);
                }
            });
    connect(worker_.get(), &LogViewerWorker::whole_line_failed, this,
            [this](quint64 load, qint64 offset, const QString& message) {
                for (const LineView& view : take_line_views(load, offset)) {
                    view.dialog->show_error(message);
                }
            });

    // The first read is posted once the signals are connected, so its answer has a receiver.
    load_log();
}

// Reads still queued are skipped; the thread is joined before the worker goes.
LogViewerDialog::~LogViewerDialog() = default;

// The stop test runs on the worker thread just before the read, so closing the dialog waits for a
// read in progress but not for those queued behind it.
void LogViewerDialog::post_read(std::function<void(LogViewerWorker&)> read) {
    thread_.post([this, worker = worker_.get(), read = std::move(read)] {
        if (!thread_.stopping()) {
            read(*worker);
        }
    });
}

// forget_load comes first because it raises load_, and the read must carry the new number. The old
// text stays on screen until an answer arrives.
void LogViewerDialog::load_log() {
    forget_load();
    loading_ = true;
    post_read([load = load_](LogViewerWorker& worker) { worker.open(load); });
}

void LogViewerDialog::load_earlier() {
    // Nothing is asked for while the first chunk is awaited, once the start of the log is shown,
    // or while an earlier chunk is on its way; the last keeps repeated scrolling from queuing the
    // same request again.
    if (loading_ || !has_earlier_ || earlier_pending_) {
        return;
    }
    earlier_pending_ = true;
    post_read([load = load_](LogViewerWorker& worker) { worker.read_earlier(load); });
}

void LogViewerDialog::clear_log() {
    const auto answer =
        QMessageBox::question(this, QStringLiteral("확인"), QStringLiteral("로그를 모두 지우시겠습니까?"),
                              QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        return;
    }
    // A file that is already gone counts as cleared. On any other error the text and the current
    // load stay as they are.
    if (::unlink(log_path_.c_str()) != 0 && errno != ENOENT) {
        // Saved at once, since later calls may change errno.
        const int error = errno;
        const QString message =
            QStringLiteral("로그 삭제 실패: ") + utf8_to_qstring(errno_message(error, log_path_));
        // The path is file-system text: shown as it is, never read as markup.
        show_message_box(this, QMessageBox::Critical, QStringLiteral("오류"), message);
        return;
    }
    // Reads queued before the deletion still answer with the old number, so they cannot bring the
    // removed lines back.
    forget_load();
    // The worker may hold the removed file open; its space is freed once it lets go.
    post_read([](LogViewerWorker& worker) { worker.close_log(); });
    show_message(QStringLiteral("로그가 지워졌습니다."));
}

void LogViewerDialog::forget_load() {
    // If load_ goes from 3 to 4, a chunk tagged 3 fails the comparison in on_chunk and is ignored.
    ++load_;
    loading_ = false;
    has_earlier_ = false;
    earlier_pending_ = false;
    shortened_.clear();
    // Open whole-line views belong to the reading that is being replaced.
    for (const LineView& view : std::exchange(line_views_, {})) {
        if (view.dialog) {
            view.dialog->close();
        }
    }
}

// The marks stand in lines that setPlainText removes, so they are dropped with them.
void LogViewerDialog::show_message(const QString& text) {
    shortened_.clear();
    log_text_->setPlainText(text);
}

void LogViewerDialog::on_chunk(quint64 load, const LogViewerChunk& chunk) {
    if (load != load_) {
        return;
    }
    QScrollBar* bar = log_text_->verticalScrollBar();
    // The first chunk of a load replaces the text and scrolls to the newest line; a later one is
    // inserted above what is there.
    if (loading_) {
        loading_ = false;
        shortened_.clear();
        log_text_->clear();
        QTextCursor cursor(log_text_->document());
        insert_pieces(cursor, chunk);
        log_text_->moveCursor(QTextCursor::End);
        bar->setValue(bar->maximum());
    } else {
        earlier_pending_ = false;
        QTextDocument* document = log_text_->document();
        // With 200 blocks, block 0 at the top and 50 new blocks inserted above, the count becomes
        // 250 and the old top line is block 0 + 250 - 200 = 50.
        const int blocks_before = document->blockCount();
        const int top_before = log_text_->cursorForPosition(QPoint(0, 0)).blockNumber();
        // A new cursor stands at the start of the document, which puts the earlier lines above the
        // others.
        QTextCursor cursor(document);
        insert_pieces(cursor, chunk);
        // The line that was at the top stays there; the new ones lie above it.
        const QTextBlock top =
            document->findBlockByNumber(top_before + document->blockCount() - blocks_before);
        // The bar of a QPlainTextEdit counts lines, not pixels, and a wrapped block takes several,
        // so the block number alone would not do.
        bar->setValue(top.firstLineNumber());
    }
    has_earlier_ = !chunk.reaches_start;
    emit text_shown();
    // Without a range the bar cannot send valueChanged, so the next chunk is asked for here, until
    // the view fills or the start is reached.
    if (has_earlier_ && bar->maximum() == bar->minimum()) {
        load_earlier(); // the view is not filled yet: nothing to scroll
    }
}

void LogViewerDialog::on_failed(quint64 load, const QString& message) {
    if (load != load_) {
        return;
    }
    const QString text = QStringLiteral("로그 파일을 읽을 수 없습니다: ") + message;
    if (loading_) {
        loading_ = false;
        show_message(text);
    } else {
        // An earlier chunk failed: the lines shown stay, the reason goes above them.
        earlier_pending_ = false;
        // Scrolling to the top no longer asks for more; a reload starts afresh.
        has_earlier_ = false;
        QTextCursor cursor(log_text_->document());
        cursor.insertText(text + QLatin1Char('\n'));
    }
    emit text_shown();
}

// One cursor moves through the pieces, so they land in their order in the chunk. A negative offset
// means the piece has no whole line to open.
void LogViewerDialog::insert_pieces(QTextCursor& cursor, const LogViewerChunk& chunk) {
    for (const LogViewerPiece& piece : chunk.pieces) {
        cursor.insertText(piece.text);
        if (piece.whole_line_offset >= 0) {
            // A cursor at the end of the shortened line follows it through later inserts.
            QTextCursor mark = cursor;
            // Otherwise the next piece, inserted at this very position, would push the mark along
            // into a later line.
            mark.setKeepPositionOnInsert(true);
            shortened_.push_back({mark, piece.whole_line_offset});
        }
    }
}

// Each log line is one block, so a mark belongs to the clicked line when both lie in the same
// block, wherever in it the click fell. The position is in viewport coordinates, and -1 means the
// line was not shortened.
qint64 LogViewerDialog::whole_line_offset_at(const QPoint& position) const {
    const QTextBlock block = log_text_->cursorForPosition(position).block();
    for (const auto& [mark, offset] : shortened_) {
        if (mark.block() == block) {
            return offset;
        }
    }
    return -1;
}

bool LogViewerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == log_text_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const qint64 offset = whole_line_offset_at(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (offset >= 0) {
            show_whole_line(offset);
            // The event ends here, so the double click does not also select a word.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LogViewerDialog::show_context_menu(const QPoint& position) {
    QMenu* menu = log_text_->createStandardContextMenu(position);
    // The caller owns the standard menu; this frees it once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QAction* whole = menu->addAction(QStringLiteral("전체 줄 보기"));
    // The offset is looked up now, as a chunk arriving while the menu is open could move another
    // line under this position.
    const qint64 offset = whole_line_offset_at(position);
    whole->setEnabled(offset >= 0);
    connect(whole, &QAction::triggered, this, [this, offset] { show_whole_line(offset); });
    // popup returns at once, so the menu deletes itself later instead of here.
    menu->popup(log_text_->viewport()->mapToGlobal(position));
}

void LogViewerDialog::show_whole_line(qint64 offset) {
    auto* view = new LogLineDialog(this);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->show();
    // This entry is how the answer finds its window; until then the window shows its own loading
    // text.
    line_views_.push_back({offset, view});
    post_read([load = load_, offset](LogViewerWorker& worker) { worker.read_whole_line(load, offset); });
}

// Takes out every entry for the offset, including those whose window has been closed. If one line
// was opened twice, the first answer fills both windows and the second finds none left.
QList<LogViewerDialog::LineView> LogViewerDialog::take_line_views(quint64 load, qint64 offset) {
    QList<LineView> taken;
    if (load != load_) {
        return taken;
    }
    for (auto it = line_views_.begin(); it != line_views_.end();) {
        if (it->offset == offset) {
            if (it->dialog) {
                taken.push_back(*it);
            }
            it = line_views_.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

} // namespace sorvane
