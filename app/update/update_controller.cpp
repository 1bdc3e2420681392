// The daily update check and its notice.
#include "app/main_window/main_window.h"

#include "app/branding.h"
#include "app/ui_thread_mailbox.h"
#include "app/update/update_notice.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace sorvane {
namespace {

// The feed names a page to open in the browser; any other kind of address (a local
// file, a program's own scheme) is not opened from a downloaded document.
bool is_web_page(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
           !url.host().isEmpty();
}

} // namespace

void SorvaneApp::_check_for_updates() {
    if (!update_checker) {
        return;
    }
    if (!_update_mailbox) {
        _update_mailbox = std::make_unique<UiThreadMailbox>(this);
    }
    // The callback runs on the checker's thread: it only hands the record over.
    update_checker->check_async([post = _update_mailbox->poster(), this](const Json& feed_record) {
        post([this, feed_record] { _notify_update(feed_record); });
    });
}

void SorvaneApp::_notify_update(const Json& feed_record) {
    const UpdateNotice notice = read_update_notice(feed_record);
    const QString version = QString::fromStdString(notice.version);
    const QString notes = QString::fromStdString(notice.release_notes_url);

    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral("새 버전 알림"));
    box.setIcon(QMessageBox::Information);
    // Texts from the feed are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QStringLiteral("새 버전 %1이(가) 출시되었습니다.\n현재 버전: %2")
                    .arg(version, QString::fromUtf8(branding::kAppVersion)));
    QString informative = QStringLiteral("다운로드 페이지로 이동하시겠습니까?");
    if (!notes.isEmpty()) {
        informative += QStringLiteral("\n\n릴리스 노트: ") + notes;
    }
    box.setInformativeText(informative);
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(Qt::PlainText);
    }
    QPushButton* download = box.addButton(QStringLiteral("다운로드 페이지 열기"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("나중에"), QMessageBox::RejectRole);
    QPushButton* skip = box.addButton(QStringLiteral("이 버전 건너뛰기"), QMessageBox::DestructiveRole);
    box.setDefaultButton(download);
    box.exec();

    if (box.clickedButton() == download) {
        const QUrl url(QString::fromStdString(notice.download_url), QUrl::StrictMode);
        if (!notice.download_url.empty() && is_web_page(url)) {
            QDesktopServices::openUrl(url);
        }
    } else if (box.clickedButton() == skip) {
        update_checker->skip_version(notice.version);
    }
}

} // namespace sorvane
