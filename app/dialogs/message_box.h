// The application's message box: its texts are shown as plain text, so a file name in
// them is never read as markup.
#pragma once

#include <QMessageBox>
#include <QString>

namespace sorvane {

// Shows a modal box over `parent` and returns the button that closed it. The
// informative and detailed texts appear only when they are not empty.
QMessageBox::StandardButton show_message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                             const QString& text, const QString& informative = {},
                                             const QString& details = {},
                                             QMessageBox::StandardButtons buttons = QMessageBox::Ok);

} // namespace sorvane
