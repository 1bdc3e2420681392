#include "tests/app/support/modal_script.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QTest>
#include <QThread>

namespace sorvane::test {

ModalScript* ModalScript::newest_ = nullptr;

ModalScript::ModalScript() : previous_(newest_) {
    newest_ = this;
    timer_.setInterval(15);
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start();
}

ModalScript::~ModalScript() {
    newest_ = previous_;
}

ModalScript& ModalScript::then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
}

ModalScript& ModalScript::press(QMessageBox::StandardButton button) {
    return then([button](QWidget* dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog); box && box->button(button)) {
            box->button(button)->click();
        } else if (auto* plain = qobject_cast<QDialog*>(dialog)) {
            plain->reject();
        }
    });
}

ModalScript& ModalScript::choose_folder(const QString& path) {
    return then([path](QWidget* dialog) {
        auto* chooser = qobject_cast<QFileDialog*>(dialog);
        if (!chooser) {
            qobject_cast<QDialog*>(dialog)->reject();
            return;
        }
        if (path.isEmpty()) {
            chooser->reject();
            return;
        }
        // Typed as a whole path, as a user may: independent of the folder view's loading.
        auto* name_edit = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name_edit) {
            chooser->reject();
            return;
        }
        name_edit->setText(path);
        static_cast<QDialog*>(chooser)->accept(); // the chooser's own accept, as its button does
    });
}

ModalScript& ModalScript::accept_dialog() {
    return then([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->accept(); });
}

ModalScript& ModalScript::reject_dialog() {
    return then([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
}

ModalScript& ModalScript::choose_menu_entry(const QString& text) {
    return then([text](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        QAction* wanted = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                wanted = action;
            }
        }
        if (!wanted) {
            menu->close();
            return;
        }
        menu->setActiveAction(wanted);
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

QStringList ModalScript::titles() const {
    QStringList titles;
    for (const SeenBox& box : boxes_) {
        titles << box.title;
    }
    return titles;
}

void ModalScript::poll() {
    if (newest_ != this) {
        return; // a later script answers now
    }
    QWidget* dialog = QApplication::activePopupWidget();
    if (!dialog) {
        dialog = QApplication::activeModalWidget();
    }
    if (!dialog || dialog == handled_) {
        return;
    }
    if (qobject_cast<QProgressDialog*>(dialog)) {
        // Closes by itself when its work is done.
        handled_ = dialog;
        return;
    }
    handled_ = dialog;
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        boxes_.push_back({box->icon(), box->windowTitle(), box->text()});
    }
    if (steps_.empty()) {
        // Nobody expected it: close it so the test cannot hang.
        ++unexpected_;
        if (auto* plain = qobject_cast<QDialog*>(dialog)) {
            plain->reject();
        } else {
            dialog->close();
        }
        return;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    // Taken outside this timer's call, so a dialog the step itself opens is seen too.
    QTimer::singleShot(0, this, [step = std::move(step), target = QPointer<QWidget>(dialog)] {
        if (target) {
            step(target);
        }
    });
}

bool ModalScript::wait_finished(std::chrono::milliseconds timeout) {
    return pump_until(
        [this] {
            return finished() && !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
        },
        timeout);
}

bool pump_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeout.count()) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

} // namespace sorvane::test
