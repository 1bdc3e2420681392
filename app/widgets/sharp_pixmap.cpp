#include "app/widgets/sharp_pixmap.h"

#include <QGuiApplication>

#include <cmath>

namespace sorvane {

QPixmap sharp_pixmap(const QPixmap& source, int edge) {
    // The highest ratio of all screens: a window moved to the sharper screen stays sharp,
    // and Qt scales the picture down on the other.
    const qreal ratio = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
    const int pixels = static_cast<int>(std::ceil(edge * ratio));
    QPixmap scaled = source.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

} // namespace sorvane
