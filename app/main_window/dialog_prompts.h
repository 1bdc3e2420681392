// The window's answer to the controllers' questions: every prompt is a modal dialog
// over the given parent.
#pragma once

#include <QString>

#include "app/base/user_prompts.h"

class QWidget;

namespace sorvane {

class DialogPrompts : public UserPrompts {
public:
    explicit DialogPrompts(QWidget* parent);

    void show_message(Icon icon, const QString& title, const QString& text, const QString& informative = {},
                      const QString& details = {}) override;
    bool confirm(const QString& question) override;
    std::optional<QString> choose_file_or_folder(const QString& title, const QString& start) override;
    // No choice is an empty string here, unlike the missing optional of choose_file_or_folder.
    QString choose_folder(const QString& title, const QString& start) override;
    std::optional<bool> folder_add_guide() override;
    // True when done was called, false when the user cancelled first.
    bool wait_with_note(const QString& title, const QString& text,
                        const std::function<void(std::function<void()> done)>& start) override;
    ScanAnswer scan_result(const ScanReport& report) override;
    UpdateAnswer update_available(const UpdateNotice& notice) override;

    // The next folder chooser is answered with `folder` instead of being shown (a folder
    // dropped on the list goes through the same adding steps); empty: shown again.
    void answer_next_folder_choice(const QString& folder) { next_folder_ = folder; }

private:
    QWidget* parent_;
    QString next_folder_;
};

} // namespace sorvane
