#include "app/base/ui_thread_mailbox.h"

#include <QMetaObject>

namespace sorvane {

UiThreadMailbox::UiThreadMailbox(QObject* receiver) : box_(std::make_shared<Box>()) {
    box_->receiver = receiver;
}

UiThreadMailbox::~UiThreadMailbox() {
    // Under the lock, so a post that has started finishes before the receiver can go.
    const std::lock_guard lock(box_->mutex);
    box_->receiver = nullptr;
}

UiThreadMailbox::Poster UiThreadMailbox::poster() const {
    return [box = box_](std::function<void()> call) {
        const std::lock_guard lock(box->mutex);
        if (!box->receiver) {
            return false;
        }
        // Queued to the receiver's thread; dropped by Qt if the receiver is destroyed
        // before the call comes up.
        return QMetaObject::invokeMethod(box->receiver, std::move(call), Qt::QueuedConnection);
    };
}

} // namespace sorvane
