// Answers the modal dialogs and pop-up menus a flow opens, one step per dialog in
// order, the way a user would: pressing a message box button, picking a folder in the
// chooser, accepting or cancelling a dialog, choosing a menu entry. Busy dialogs that close by themselves are
// only noted. Every message box seen is recorded for the test to look at. When several scripts exist, only
// the newest one answers.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

namespace sorvane::test {

struct SeenBox {
    QMessageBox::Icon icon;
    QString title;
    QString text;
};

class ModalScript : public QObject {
public:
    using Step = std::function<void(QWidget* dialog)>;

    ModalScript();
    ~ModalScript() override;
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    ModalScript& then(Step step);
    // Presses the button of a message box (any message box).
    ModalScript& press(QMessageBox::StandardButton button = QMessageBox::Ok);
    // Picks the folder in the folder chooser; an empty path cancels it.
    ModalScript& choose_folder(const QString& path);
    ModalScript& accept_dialog();
    ModalScript& reject_dialog();
    // Chooses the menu entry with this text by keyboard, as a user would.
    ModalScript& choose_menu_entry(const QString& text);

    const std::vector<SeenBox>& boxes() const { return boxes_; }
    QStringList titles() const;
    int unexpected() const { return unexpected_; }
    bool finished() const { return steps_.empty(); }

    // Runs the event loop until every step was taken (or the time-out passed).
    bool wait_finished(std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
    void poll();

    static ModalScript* newest_;
    ModalScript* previous_;
    QTimer timer_;
    std::deque<Step> steps_;
    QPointer<QWidget> handled_;
    std::vector<SeenBox> boxes_;
    int unexpected_ = 0;
};

// Runs the event loop until the condition holds or the time-out passes.
bool pump_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

} // namespace sorvane::test
