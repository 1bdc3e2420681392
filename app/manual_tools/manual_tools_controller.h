// The manual tools without their widgets: converting a chosen file or folder tree, the
// NFD scan with its "변환하기" step, and converting a watched folder from the list's
// context menu. Each flow runs on the window's thread and ends in a box; conversions
// that renamed something are also announced.
#pragma once

#include "app/logic/announcement.h"

#include <QObject>
#include <QString>

#include <string>

namespace sorvane {

class UserPrompts;

class ManualToolsController : public QObject {
    Q_OBJECT
public:
    ManualToolsController(std::string home, UserPrompts& prompts, QObject* parent = nullptr);

    // "파일 또는 폴더 선택": choose, confirm, convert, report.
    void convert_chosen();
    // "검사 시작": choose, scan, report; the report may lead to the conversion.
    void scan_chosen();
    // "지금 수동 변환" of a watched folder: confirm, convert, report.
    void convert_watched_folder(const QString& folder_path);

signals:
    // A notification for the user.
    void announce(const QString& title, const QString& message, sorvane::NotificationKind kind);
    // A conversion inside the watched folders may have renamed one of them.
    void watchedFoldersTouched();

private:
    void run_conversion(const QString& target_path);
    bool refuses_folder(const std::string& path);
    QString desktop() const;

    const std::string home_;
    UserPrompts& prompts_;
};

} // namespace sorvane
