/*
 * Builds the box on the stack and blocks in exec() until the user closes it, returning the button
 * as a StandardButton.
 */
#include "app/dialogs/message_box.h"

namespace sorvane {

QMessageBox::StandardButton show_message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                             const QString& text, const QString& informative,
                                             const QString& details, QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (!informative.isEmpty()) {
        box.setInformativeText(informative);
    }
    // A detailed text makes Qt add a button that unfolds it.
    if (!details.isEmpty()) {
        box.setDetailedText(details);
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace sorvane
