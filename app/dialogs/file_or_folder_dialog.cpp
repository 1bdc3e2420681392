/*
 * Decides what accepting means when a folder is selected: if the first selection is a directory
 * and the name field is not exactly "..", the dialog closes with it; everything else goes to
 * QFileDialog.
 */
#include "app/dialogs/file_or_folder_dialog.h"

#include <QFileInfo>
#include <QLineEdit>

namespace sorvane {

FileOrFolderDialog::FileOrFolderDialog(QWidget* parent, const QString& caption, const QString& directory)
    : QFileDialog(parent, caption, directory) {
    setFileMode(QFileDialog::AnyFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilter(QStringLiteral("모든 파일 및 폴더 (*)"));
}

void FileOrFolderDialog::accept() {
    const QStringList files = selectedFiles();
    // ".." typed in the name field still means "go up", as everywhere in this dialog.
    const auto* name_edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const bool going_up = name_edit != nullptr && name_edit->text() == QStringLiteral("..");
    if (fileMode() == QFileDialog::AnyFile && !files.isEmpty() && !going_up &&
        QFileInfo(files.first()).isDir()) {
        // Bypasses QFileDialog::accept(), which would enter the folder and stay open.
        QDialog::accept();
        return;
    }
    QFileDialog::accept();
}

} // namespace sorvane
