/*
 * Loads a folder's font files into Qt's font database and names the families to ask for. The two
 * sides meet only by name: the families that loading returns are not fed into the fixed lists
 * below, so a font file serves those lists only if its family name is spelled there.
 */
#include "app/theme/bundled_fonts.h"

#include "app/base/qt_bridges.h"

#include <QDir>
#include <QFontDatabase>

#include <iostream>

namespace sorvane {

namespace {
// Gives ['A', 'B'] for two families and [] for none.
QString list_text(const QStringList& families) {
    QStringList quoted;
    for (const QString& family : families) {
        quoted << QLatin1Char('\'') + family + QLatin1Char('\'');
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}
} // namespace

QStringList load_fonts_from(const QString& folder, std::ostream& out) {
    QStringList families;
    const QDir dir(folder);
    if (!dir.exists()) {
        return families;
    }
    // Hidden is asked for because QDir otherwise leaves dot files out.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString& name : names) {
        const QString lower = name.toLower();
        if (!lower.endsWith(QLatin1String(".ttf")) && !lower.endsWith(QLatin1String(".otf"))) {
            continue;
        }
        const QString path = dir.absoluteFilePath(name);
        // A negative id means Qt could not load the file; it is reported and skipped, and the rest
        // still load.
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0) {
            out << "[font] 로드 실패: " << qstring_to_utf8(path) << '\n';
            continue;
        }
        const QStringList file_families = QFontDatabase::applicationFontFamilies(id);
        families << file_families;
        out << "[font] 로드 OK: " << qstring_to_utf8(name) << " → "
            << qstring_to_utf8(list_text(file_families)) << '\n';
    }
    out.flush();
    return families;
}

QStringList application_font_families() {
    return {QStringLiteral("Pretendard Variable"), QStringLiteral("Pretendard"),
            QStringLiteral(".AppleSystemUIFont"), QStringLiteral("Apple SD Gothic Neo"),
            QStringLiteral("Helvetica Neue")};
}

QFont monospace_font() {
    QFont font;
    font.setFamilies({QStringLiteral("Monaco"), QStringLiteral("Menlo"),
                      QStringLiteral("Noto Sans Mono CJK KR"), QStringLiteral("DejaVu Sans Mono")});
    // Lets Qt look for another fixed-width font when none of the named families is installed.
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace sorvane
