// What the controllers ask of the user: message boxes, a question, the choosers, the
// scan's result and the update notice. The window answers with real dialogs; the
// controllers hold no widget and only see this interface.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace sorvane {

struct UpdateNotice;

class UserPrompts {
public:
    enum class Icon { Information, Warning, Critical };
    // What the user did with the scan's result, and with the update notice.
    enum class ScanAnswer { Close, Convert };
    enum class UpdateAnswer { Download, Later, Skip };

    // A box of the scan: at_risk gives the warning icon, offers_conversion adds the
    // "변환하기" button.
    struct ScanReport {
        bool at_risk = false;
        bool offers_conversion = false;
        QString text;
        QString informative;
        QString details;
    };

    virtual ~UserPrompts() = default;

    // A box with one button; all texts are shown as plain text.
    virtual void show_message(Icon icon, const QString& title, const QString& text,
                              const QString& informative = {}, const QString& details = {}) = 0;
    // A "확인" question with Yes and No; true for Yes.
    virtual bool confirm(const QString& question) = 0;
    // A file or a folder, nothing when the user cancels.
    virtual std::optional<QString> choose_file_or_folder(const QString& title, const QString& start) = 0;
    // A folder, or an empty text when the user cancels.
    virtual QString choose_folder(const QString& title, const QString& start) = 0;
    // The one-time guide before the first folder: nothing when cancelled, otherwise
    // whether it should not be shown again.
    virtual std::optional<bool> folder_add_guide() = 0;
    // A busy note with a "취소" button shown while `start`'s work runs; the work calls
    // `done` (on the window's thread) when it ends. False when the user cancelled first.
    virtual bool wait_with_note(const QString& title, const QString& text,
                                const std::function<void(std::function<void()> done)>& start) = 0;
    virtual ScanAnswer scan_result(const ScanReport& report) = 0;
    virtual UpdateAnswer update_available(const UpdateNotice& notice) = 0;
};

} // namespace sorvane
