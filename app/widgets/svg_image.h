// Rendering an SVG drawing into a square transparent image, stretched to fill it.
#pragma once

#include <QImage>

class QSvgRenderer;

namespace sorvane {

QImage render_svg_square(QSvgRenderer& renderer, int edge);

} // namespace sorvane
