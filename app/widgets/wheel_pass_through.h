// Lets mouse-wheel turns over a list that has nothing to scroll go on to the widgets
// around it, instead of the list swallowing them. Installed on the list's viewport;
// while active, a wheel event is left unaccepted, so it travels on to the parents.
#pragma once

#include <QObject>

namespace sorvane {

class WheelPassThrough : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void set_active(bool active) { active_ = active; }
    bool is_active() const { return active_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool active_ = false;
};

} // namespace sorvane
