// A picture scaled to a size in the window's units, drawn with as many pixels as the
// screens have per unit, so it stays sharp on a display scaled to 200%.
#pragma once

#include <QPixmap>

namespace sorvane {

QPixmap sharp_pixmap(const QPixmap& source, int edge);

} // namespace sorvane
