/*
 * Prefers ready-made PNGs and turns to the SVG only when they yield no size at all. Both ways end
 * in one icon holding several resolutions, from which Qt picks the one that suits the screen.
 */
#include "app/widgets/tray_icon_image.h"

#include "app/widgets/svg_image.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QSvgRenderer>

namespace sorvane {

QIcon build_tray_icon_from(const QString& resources_folder) {
    const QDir dir(resources_folder);
    QIcon icon;
    for (const char* name : {"menubar_icon.png", "menubar_icon@2x.png", "menubar_icon@3x.png"}) {
        const QString path = dir.filePath(QLatin1String(name));
        if (QFileInfo::exists(path)) {
            icon.addFile(path);
        }
    }
    if (!icon.availableSizes().isEmpty()) {
        icon.setIsMask(true);
        return icon;
    }

    const QString svg_path = dir.filePath(QStringLiteral("menubar_icon.svg"));
    if (!QFileInfo::exists(svg_path)) {
        return {};
    }
    QSvgRenderer renderer(svg_path);
    QIcon drawn;
    // Gives edges of 22, 44 and 66 pixels.
    for (int scale = 1; scale <= 3; ++scale) {
        drawn.addPixmap(QPixmap::fromImage(render_svg_square(renderer, kTrayIconPt * scale)));
    }
    drawn.setIsMask(true);
    return drawn;
}

} // namespace sorvane
