#include "app/widgets/wheel_pass_through.h"

#include <QEvent>

namespace sorvane {

bool WheelPassThrough::eventFilter(QObject* watched, QEvent* event) {
    if (active_ && event->type() == QEvent::Wheel) {
        // Kept from the list, and left unaccepted so the application hands it to the parents.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sorvane
