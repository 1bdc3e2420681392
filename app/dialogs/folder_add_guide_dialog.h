// The one-time guide shown before the first folder is added: what adding a folder
// does, which paths are refused and which are discouraged.
#pragma once

#include <QDialog>

class QCheckBox;

namespace sorvane {

class FolderAddGuideDialog : public QDialog {
    Q_OBJECT
public:
    explicit FolderAddGuideDialog(QWidget* parent = nullptr);

    // The box "앞으로 이 안내를 보지 않기" is ticked.
    bool dont_show_again() const;

    // The body: thirteen pieces joined by line breaks.
    static QString body_html();

private:
    QCheckBox* dont_show_again_ = nullptr;
};

} // namespace sorvane
