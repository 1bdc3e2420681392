// Lets background threads hand calls to a QObject's own thread for as long as that
// object lives. A thread keeps a Poster, which may outlive the object: once the
// mailbox is gone, posts are dropped instead of reaching a destroyed object.
#pragma once

class QObject;

#include <functional>
#include <memory>
#include <mutex>

namespace sorvane {

class UiThreadMailbox {
public:
    // Callable from any thread; queues the call to run on the receiver's thread.
    // Returns false when the receiver is gone and the call was dropped.
    using Poster = std::function<bool(std::function<void()>)>;

    explicit UiThreadMailbox(QObject* receiver);
    ~UiThreadMailbox(); // closes the mailbox; waits for a post in progress
    UiThreadMailbox(const UiThreadMailbox&) = delete;
    UiThreadMailbox& operator=(const UiThreadMailbox&) = delete;

    Poster poster() const;

private:
    struct Box {
        std::mutex mutex;
        QObject* receiver = nullptr;
    };
    std::shared_ptr<Box> box_;
};

} // namespace sorvane
