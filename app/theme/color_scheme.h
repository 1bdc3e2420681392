// The system's light or dark appearance. Built against Qt 6.5 or later this follows
// the platform's colour-scheme hints; with older Qt it is derived from the application
// palette (window text lighter than the window means dark) and follows its changes.
#pragma once

#include <QObject>
#include <QPalette>

namespace sorvane {

enum class ColorScheme { Unknown, Light, Dark };

// Dark when the palette's window text is lighter than its window background.
ColorScheme scheme_from_palette(const QPalette& palette);

// The application's scheme now; Unknown when there is no application object.
ColorScheme current_color_scheme();

// Emits colorSchemeChanged whenever the application's scheme changes.
class ColorSchemeMonitor : public QObject {
    Q_OBJECT
public:
    explicit ColorSchemeMonitor(QObject* parent = nullptr);

signals:
    void colorSchemeChanged(sorvane::ColorScheme scheme);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check_for_change();

    ColorScheme last_;
};

} // namespace sorvane
