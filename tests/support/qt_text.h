// q(): a test's UTF-8 text (a path, a name) as a QString, for comparing with what a
// widget shows or passing to a Qt call.
#pragma once

#include <QString>

#include <string>

namespace sorvane::test {

inline QString q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace sorvane::test
