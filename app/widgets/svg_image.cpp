/*
 * Draws onto a cleared image, because a new QImage holds uninitialised pixels that would show
 * wherever the drawing is transparent.
 */
#include "app/widgets/svg_image.h"

#include <QPainter>
#include <QSvgRenderer>

namespace sorvane {

QImage render_svg_square(QSvgRenderer& renderer, int edge) {
    QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, edge, edge));
    painter.end();
    return image;
}

} // namespace sorvane
