/*
 * Reads the light or dark appearance and reports changes to it. The monitor subscribes to the
 * change source that the Qt version offers, queries the scheme again on each notice and compares
 * it with the last one seen. One macro selects the source for both the query and the monitor, so
 * their branches must stay in step.
 */
#include "app/theme/color_scheme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QtGlobal>

namespace sorvane {

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#define SORVANE_HAS_COLOR_SCHEME_HINTS 1
#else
#define SORVANE_HAS_COLOR_SCHEME_HINTS 0
#endif

// White text (255) on a black window (0) gives Dark; equal lightness gives Light.
ColorScheme scheme_from_palette(const QPalette& palette) {
    const int text = palette.color(QPalette::Active, QPalette::WindowText).lightness();
    const int window = palette.color(QPalette::Active, QPalette::Window).lightness();
    return text > window ? ColorScheme::Dark : ColorScheme::Light;
}

ColorScheme current_color_scheme() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) {
        return ColorScheme::Unknown;
    }
#if SORVANE_HAS_COLOR_SCHEME_HINTS
    switch (app->styleHints()->colorScheme()) {
    case Qt::ColorScheme::Dark:
        return ColorScheme::Dark;
    case Qt::ColorScheme::Light:
        return ColorScheme::Light;
    default:
        return ColorScheme::Unknown;
    }
#else
    return scheme_from_palette(QGuiApplication::palette());
#endif
}

// The starting scheme is remembered, not emitted. Without an application object nothing is
// subscribed, so the monitor stays silent.
ColorSchemeMonitor::ColorSchemeMonitor(QObject* parent) : QObject(parent), last_(current_color_scheme()) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) {
        return;
    }
#if SORVANE_HAS_COLOR_SCHEME_HINTS
    connect(app->styleHints(), &QStyleHints::colorSchemeChanged, this, [this] { check_for_change(); });
#else
    // Palette changes reach the application object itself; windows only get ThemeChange.
    app->installEventFilter(this);
#endif
}

bool ColorSchemeMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance()) {
        check_for_change();
    }
    return QObject::eventFilter(watched, event);
}

void ColorSchemeMonitor::check_for_change() {
    const ColorScheme now = current_color_scheme();
    if (now != last_) {
        // Stored before emitting, so a receiver that sets off another check does not get the same
        // change twice.
        last_ = now;
        emit colorSchemeChanged(now);
    }
}

} // namespace sorvane
