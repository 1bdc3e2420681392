#include "app/toggle_switch.h"

#include <QPainter>

namespace sorvane {

namespace {
// The same colours whether enabled or not: the switch must still say on or off while
// a job keeps it disabled.
const QColor kOnFill("#15803D");
const QColor kOnOutline("#166534");
const QColor kOffFill("#94A3B8");
const QColor kOffOutline("#64748B");
const QColor kKnob("#FFFFFF");
} // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent) : QCheckBox(parent) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kWidth, kHeight);
}

QSize ToggleSwitch::sizeHint() const { return {kWidth, kHeight}; }

bool ToggleSwitch::hitButton(const QPoint& pos) const { return contentsRect().contains(pos); }

void ToggleSwitch::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRect track = rect().adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2.0;
    const bool on = isChecked();
    painter.setPen(QPen(on ? kOnOutline : kOffOutline, 1));
    painter.setBrush(on ? kOnFill : kOffFill);
    painter.drawRoundedRect(track, radius, radius);

    const int diameter = track.height() - 6;
    const int x = on ? track.right() - diameter - 3 : track.left() + 3;
    const int y = track.top() + 3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kKnob);
    painter.drawEllipse(QRect(x, y, diameter, diameter));
}

} // namespace sorvane
