// The chooser of the manual tools: a file dialog in which the user picks a file or a
// folder. Qt's own dialog, asked for "any file", enters a folder when the user accepts
// it; this one returns the selected (or typed) folder instead, and files as usual.
#pragma once

#include <QFileDialog>

namespace sorvane {

class FileOrFolderDialog : public QFileDialog {
    Q_OBJECT
public:
    FileOrFolderDialog(QWidget* parent, const QString& caption, const QString& directory);

public slots:
    void accept() override;
};

} // namespace sorvane
