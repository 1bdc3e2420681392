// The menu-bar icon built from the resources: the PNGs at scales 1, 2 and 3, or the
// SVG rendered at those scales when no PNG is present; marked as a mask image.
#pragma once

#include <QIcon>
#include <QString>

namespace sorvane {

// Edge length of the menu-bar icon at scale 1, in points.
inline constexpr int kTrayIconPt = 22;

// Empty when neither the PNGs nor the SVG are in `resources_folder`.
QIcon build_tray_icon_from(const QString& resources_folder);

} // namespace sorvane
