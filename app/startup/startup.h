// Start-up of the desktop application: the application object's names and fonts, the
// first-run gate, the main window and the event loop.
#pragma once

class QApplication;

namespace sorvane {

// Names, version, fonts, window icon and staying alive without a window.
void configure_application(QApplication& app);

// The whole program; returns the event loop's exit status.
int run_application(int argc, char** argv);

} // namespace sorvane
