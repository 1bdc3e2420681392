// The first-run introduction: what goes wrong with Hangul names between macOS and
// Windows, and the three ways the application helps. Two pages, one at a time.
#pragma once

#include "shared/config_manager.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace sorvane {

class OnboardingDialog : public QDialog {
    Q_OBJECT
public:
    explicit OnboardingDialog(const ConfigManager& config_manager, QWidget* parent = nullptr);

private:
    QWidget* build_page_welcome();
    QWidget* build_page_features();
    void update_nav();
    void on_next();
    void on_back();
    // Records that onboarding is done, then closes with acceptance. Any other way of
    // closing leaves the record alone, so the introduction comes again at next start.
    void finish();

    const ConfigManager& config_manager_;
    QStackedWidget* stack_ = nullptr;
    QPushButton* back_btn_ = nullptr;
    QLabel* page_label_ = nullptr;
    QPushButton* next_btn_ = nullptr;
};

} // namespace sorvane
