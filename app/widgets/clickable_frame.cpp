/*
 * Emits clicked on two paths: a left mouse press, and the press action of an accessibility object
 * that Qt obtains from a factory matching the class name. The constructor registers that factory,
 * so it is in place once a frame exists.
 */
#include "app/widgets/clickable_frame.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>

namespace sorvane {

ClickableFrame::ClickableFrame(QWidget* parent) : QFrame(parent) {
    // Without this, style-sheet backgrounds and the hover state are not drawn.
    setAttribute(Qt::WA_StyledBackground, true);
    install_widget_accessibility();
}

void ClickableFrame::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Directly connected slots run before the base handler below, so the frame must still
        // exist when they return.
        emit clicked();
    }
    QFrame::mousePressEvent(event);
}

namespace {

class ClickableFrameAccessible : public QAccessibleWidget {
public:
    explicit ClickableFrameAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        QString value = QAccessibleWidget::text(t);
        if (value.isEmpty() && t == QAccessible::Name) {
            value = widget()->toolTip();
        }
        return value;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            emit static_cast<ClickableFrame*>(widget())->clicked();
        }
    }
};

QAccessibleInterface* accessible_factory(const QString& class_name, QObject* object) {
    // The meta-object's class name includes the namespace, so renaming either breaks the match.
    if (class_name == QLatin1String("sorvane::ClickableFrame") && object && object->isWidgetType()) {
        return new ClickableFrameAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

} // namespace

void install_widget_accessibility() {
    // A static local initialises once, so many frames install one factory.
    static const bool kInstalled = [] {
        QAccessible::installFactory(accessible_factory);
        return true;
    }();
    (void)kInstalled;
}

} // namespace sorvane
