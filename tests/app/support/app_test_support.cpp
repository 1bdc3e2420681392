#include "tests/app/support/app_test_support.h"

#include "shared/build_settings.h"

namespace sorvane::test {

QString project_root() {
    return QString::fromUtf8(build::kProjectRoot);
}

AppContext test_context(const std::string& home, StandInAgent& agent, bool tray) {
    AppContext context;
    context.home = home;
    context.resource_base = project_root();
    context.agent_status = agent.query();
    // Captured by value, since the parameter is gone when the window asks.
    context.tray_available = [tray] { return tray; };
    context.update_options.feed_url = "https://127.0.0.1:1/sorvane/latest.json";
    return context;
}

QPalette scheme_palette(bool dark) {
    QPalette palette;
    const QColor window = dark ? QColor("#1E1E1E") : QColor("#F0F0F0");
    const QColor text = dark ? QColor("#F0F0F0") : QColor("#1E1E1E");
    // All three groups get the same colours, so an inactive or disabled widget looks no different.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
    }
    return palette;
}

QString rgb_at(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y)).name(QColor::HexRgb).toUpper();
}

QString first_opaque_rgb(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            // Scans row by row from the top left; an edge pixel with alpha 254 is passed over.
            if (qAlpha(argb.pixel(x, y)) == 255) {
                return rgb_at(argb, x, y);
            }
        }
    }
    return {};
}

} // namespace sorvane::test
