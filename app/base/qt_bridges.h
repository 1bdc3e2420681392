// The small conversions between the core's byte strings and Qt's texts, in one place:
// file paths go through Qt's file-name encoding, other texts are UTF-8.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace sorvane {

// A path as the core holds it (bytes) shown or handed to Qt.
QString path_to_qstring(std::string_view path);

// A path from Qt (a file dialog, a list row) as the core opens it.
std::string qstring_to_path(const QString& path);

// UTF-8 text (messages, names, reasons) as a QString; invalid bytes become U+FFFD.
QString utf8_to_qstring(std::string_view text);

// A QString as UTF-8 text, e.g. for a line on standard output.
std::string qstring_to_utf8(const QString& text);

} // namespace sorvane
