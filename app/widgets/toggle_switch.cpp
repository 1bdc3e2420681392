#include "app/widgets/toggle_switch.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace sorvane {
namespace {

// A check box for a screen reader, whose Toggle action returns before the switch
// changes: the change opens modal boxes, and a reader's call must not wait for them.
// It clicks as a push button's Press action does (animateClick, a moment later).
class ToggleSwitchAccessible : public QAccessibleWidget {
public:
    explicit ToggleSwitchAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::CheckBox) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = toggle()->isChecked();
        return state;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled()) {
            names << toggleAction();
        }
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == toggleAction() && widget()->isEnabled()) {
            toggle()->animateClick();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    ToggleSwitch* toggle() const { return static_cast<ToggleSwitch*>(widget()); }
};

QAccessibleInterface* toggle_switch_accessible(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String("sorvane::ToggleSwitch") && object && object->isWidgetType()) {
        return new ToggleSwitchAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

} // namespace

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
    static const bool kAccessibleInstalled = [] {
        QAccessible::installFactory(toggle_switch_accessible);
        return true;
    }();
    (void)kAccessibleInstalled;
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kWidth, kHeight);
}

QSize ToggleSwitch::sizeHint() const {
    return {kWidth, kHeight};
}

bool ToggleSwitch::hitButton(const QPoint& pos) const {
    return contentsRect().contains(pos);
}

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
