// The painted on/off switch of the status card: a check box (checked means on) drawn
// as a rounded track with a round knob, clickable anywhere in its area.
#pragma once

#include <QCheckBox>

namespace sorvane {

class ToggleSwitch : public QCheckBox {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

    static constexpr int kWidth = 64;
    static constexpr int kHeight = 36;

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace sorvane
