// A label that shows its text as plain text: folder names and other file-system text
// are never read as markup.
#pragma once

#include <QLabel>
#include <QString>

namespace sorvane {

// A new label with `text` shown as plain text and the object name style sheets address.
QLabel* plain_label(const QString& text, const char* object_name);

} // namespace sorvane
