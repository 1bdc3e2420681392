// Helpers for the application's widget tests: a main window on a test home with a
// stand-in agent status, pixel colours, palettes.
#pragma once

#include "app/main_window/app_context.h"
#include "app/main_window/main_window.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace sorvane::test {

// The agent status the window sees; tests change it between refreshes.
struct StandInAgent {
    LaunchAgentStatus status;
    AgentStatusQuery query() {
        return [this] { return status; };
    }
};

// The project's source folder, where a development build finds resources/.
QString project_root();

// A context on `home` with the project's resources, the stand-in agent and the given
// tray availability. Its update check asks a closed local port, never the network.
AppContext test_context(const std::string& home, StandInAgent& agent, bool tray = false);

// A palette whose window text is lighter than its window (dark) or the reverse.
QPalette scheme_palette(bool dark);

// The colour of a pixel without its alpha.
QString rgb_at(const QImage& image, int x, int y);

// The colour of the first fully opaque pixel, or an empty text when there is none.
QString first_opaque_rgb(const QImage& image);

} // namespace sorvane::test
