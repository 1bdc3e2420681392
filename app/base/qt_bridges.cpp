#include "app/base/qt_bridges.h"

#include <QByteArray>
#include <QFile>

namespace sorvane {

QString path_to_qstring(std::string_view path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string qstring_to_path(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString utf8_to_qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string qstring_to_utf8(const QString& text) {
    return text.toStdString();
}

} // namespace sorvane
