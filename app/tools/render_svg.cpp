// Renders an SVG file into a square PNG: render-svg <in.svg> <out.png> <edge-pixels>.
// Used by scripts/render_icons.sh to refresh the committed icon images.
#include "app/widgets/svg_image.h"

#include <QGuiApplication>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: render-svg <in.svg> <out.png> <edge-pixels>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    const int edge = std::atoi(argv[3]);
    if (!renderer.isValid() || edge <= 0) {
        std::fprintf(stderr, "cannot render %s\n", argv[1]);
        return 1;
    }
    const QImage image = sorvane::render_svg_square(renderer, edge);
    return image.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
