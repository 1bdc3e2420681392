// The folder access warm-up when a folder is added: a walk on a worker thread behind
// a busy dialog, the note on where to grant access, and the count of names that are
// not NFC yet.
#include "app/main_window/main_window.h"

#include "app/branding.h"
#include "app/folder_walk.h"
#include "app/folders/permission_prewarm_worker.h"

#include <QMessageBox>
#include <QProgressDialog>
#include <QThread>

#include <memory>

namespace sorvane {

void SorvaneApp::trigger_permission_request(const std::string& folder_path) {
    auto* thread = new QThread(this);
    auto* worker = new PermissionPrewarmWorker(folder_path);
    worker->moveToThread(thread);
    auto ok = std::make_shared<bool>(true);

    // Connected first, so the result is stored before the dialog closes.
    connect(worker, &PermissionPrewarmWorker::finished, this, [ok](bool walked) { *ok = walked; });
    connect(thread, &QThread::started, worker, &PermissionPrewarmWorker::run);
    connect(worker, &PermissionPrewarmWorker::finished, thread, &QThread::quit);
    connect(worker, &PermissionPrewarmWorker::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);

    QProgressDialog dialog(QStringLiteral("폴더 권한을 확인하는 중입니다..."), QString(), 0, 0, this);
    dialog.setWindowTitle(QStringLiteral("폴더 등록"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(800);
    dialog.setCancelButton(nullptr);
    connect(worker, &PermissionPrewarmWorker::finished, &dialog, &QProgressDialog::cancel);

    thread->start();
    dialog.exec();

    if (!*ok) {
        QMessageBox box(
            QMessageBox::Warning, QStringLiteral("권한 필요"),
            QStringLiteral("선택한 폴더에 접근하려면 권한이 필요합니다.\n\n"
                           "시스템 설정 > 개인정보 보호 및 보안 > 파일 및 폴더에서\n"
                           "%1에 권한을 부여해주세요.\n\n폴더: %2")
                .arg(QString::fromUtf8(branding::kAppNameKo), QString::fromStdString(folder_path)),
            QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

std::vector<std::string> SorvaneApp::check_existing_nfd_files(const std::string& folder_path) const {
    return find_non_nfc_entries(folder_path);
}

} // namespace sorvane
