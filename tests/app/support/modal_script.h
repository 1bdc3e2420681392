// Answers the modal dialogs and pop-up menus a flow opens, the way a user would: one step
// per window, in the order they come (pressing a message box button, picking a path in
// a file dialog, accepting or cancelling, choosing a menu entry, or a step of the test's
// own). A window that finds no step left, or is still the active one 5 s after its step,
// is closed and counted as unexpected, so a flow never hangs a test; progress dialogs,
// which close by themselves, are only noted. Every message box seen is recorded. Steps
// run outside the poll that found their window, so a window a step opens is answered
// too. When several scripts exist, only the newest one answers.
#pragma once

#include "tests/support/wait.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace sorvane::test {

// What a message box showed.
struct SeenBox {
    QString title;
    QString text;
    QString informative;
    QString details;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString default_button;
    Qt::TextFormat format = Qt::AutoText;
};

class ModalScript : public QObject {
public:
    using Step = std::function<void(QWidget* window)>;

    ModalScript();
    ~ModalScript() override;
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    ModalScript& then(Step step);
    // A step for a window of this class; any other window fails the test and is closed.
    template <class Window> ModalScript& then(std::function<void(Window*)> step) {
        return then([step = std::move(step)](QWidget* window) {
            if (auto* expected = qobject_cast<Window*>(window)) {
                step(expected);
                return;
            }
            ADD_FAILURE() << "expected a modal " << Window::staticMetaObject.className() << ", got a "
                          << window->metaObject()->className();
            close_window(window);
        });
    }

    // Presses a message box's standard button, or the button with this text.
    ModalScript& press(QMessageBox::StandardButton button = QMessageBox::Ok);
    ModalScript& press(const QString& text);
    // The folder chooser: types the whole path and accepts it; an empty path cancels.
    ModalScript& choose_folder(const QString& path);
    // A file dialog: selects the path and presses the dialog's own Open button.
    ModalScript& open_path(const QString& path);
    ModalScript& accept_dialog();
    ModalScript& reject_dialog();
    // Chooses the menu entry with this text by keyboard.
    ModalScript& choose_menu_entry(const QString& text);

    const std::vector<SeenBox>& boxes() const { return boxes_; }
    QStringList titles() const;
    std::size_t pending() const { return steps_.size(); }
    bool finished() const { return steps_.empty(); }
    int unexpected() const { return unexpected_; }

    // Processes events until every step was taken and no dialog or menu is open.
    bool wait_finished(std::chrono::milliseconds timeout = std::chrono::seconds(60));

    // Rejects a dialog, closes any other window.
    static void close_window(QWidget* window);

private:
    void poll();

    static ModalScript* newest;
    ModalScript* previous_;
    QTimer timer_;
    std::deque<Step> steps_;
    QPointer<QWidget> handled_;
    bool answered_ = false; // handled_'s step has run, so it should go soon
    QElapsedTimer since_step_;
    std::vector<SeenBox> boxes_;
    int unexpected_ = 0;
};

} // namespace sorvane::test
