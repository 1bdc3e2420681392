#include "app/dialogs/log_viewer_dialog.h"

#include "app/dialogs/message_box.h"
#include "app/startup/branding.h"
#include "app/theme/bundled_fonts.h"
#include "app/widgets/qt_bridges.h"
#include "shared/file_io.h"
#include "shared/system_error.h"

#include <QFont>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {

LogViewerDialog::LogViewerDialog(std::string log_path, QWidget* parent)
    : QDialog(parent), _log_path(std::move(log_path)) {
    setWindowTitle(QString::fromUtf8(branding::kAppNameKo) + QStringLiteral(" 로그"));
    setGeometry(100, 100, 800, 600);

    auto* layout = new QVBoxLayout(this);
    log_text = new QPlainTextEdit;
    log_text->setObjectName(QStringLiteral("logText"));
    log_text->setReadOnly(true);
    QFont font = monospace_font();
    font.setPointSize(12);
    log_text->setFont(font);
    layout->addWidget(log_text);

    auto* buttons = new QHBoxLayout;
    auto* reload = new QPushButton(QStringLiteral("새로고침"));
    auto* clear = new QPushButton(QStringLiteral("로그 지우기"));
    auto* close = new QPushButton(QStringLiteral("닫기"));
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

    load_log();
}

void LogViewerDialog::load_log() {
    struct stat st {};
    if (::stat(_log_path.c_str(), &st) != 0 && errno == ENOENT) {
        log_text->setPlainText(QStringLiteral("로그 파일이 없습니다."));
        return;
    }
    std::string error;
    const auto content = read_file(_log_path, &error);
    if (!content) {
        log_text->setPlainText(QStringLiteral("로그 파일을 읽을 수 없습니다: ") + utf8_to_qstring(error));
        return;
    }
    // Bytes that are not UTF-8 show as replacement characters; the rest stays readable.
    log_text->setPlainText(utf8_to_qstring(*content));
    log_text->moveCursor(QTextCursor::End);
    log_text->verticalScrollBar()->setValue(log_text->verticalScrollBar()->maximum());
}

void LogViewerDialog::clear_log() {
    const auto answer = QMessageBox::question(this, QStringLiteral("확인"), QStringLiteral("로그를 모두 지우시겠습니까?"),
                                              QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        return;
    }
    if (::unlink(_log_path.c_str()) != 0 && errno != ENOENT) {
        const int error = errno;
        const QString message =
            QStringLiteral("로그 삭제 실패: ") + utf8_to_qstring(errno_message(error, _log_path));
        // The path is file-system text: shown as it is, never read as markup.
        show_message_box(this, QMessageBox::Critical, QStringLiteral("오류"), message);
        return;
    }
    log_text->setPlainText(QStringLiteral("로그가 지워졌습니다."));
}

} // namespace sorvane
