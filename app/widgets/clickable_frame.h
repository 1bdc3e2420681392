// A frame that reports a left-button press anywhere in its area; the body of the
// browser notice banner. Screen readers see it as a button that can be pressed.
#pragma once

#include <QFrame>

namespace sorvane {

class ClickableFrame : public QFrame {
    Q_OBJECT
public:
    explicit ClickableFrame(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    // Emits on press, not on release, then lets the frame handle the press as usual.
    void mousePressEvent(QMouseEvent* event) override;
};

// Registers the accessibility interface of ClickableFrame (button role, press action).
// Safe to call more than once.
void install_widget_accessibility();

} // namespace sorvane
