#include "tests/app/support/modal_script.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

namespace sorvane::test {
namespace {

// A window that stays the active one this long after its step is closed.
constexpr qint64 kStuckMs = 5000;

SeenBox seen(const QMessageBox& box) {
    SeenBox record{box.windowTitle(),
                   box.text(),
                   box.informativeText(),
                   box.detailedText(),
                   box.icon(),
                   {},
                   box.defaultButton() ? box.defaultButton()->text() : QString(),
                   box.textFormat()};
    for (QAbstractButton* button : box.buttons()) {
        record.buttons.append(button->text());
    }
    return record;
}

} // namespace

ModalScript* ModalScript::newest = nullptr;

ModalScript::ModalScript() : previous_(newest) {
    newest = this;
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start();
}

ModalScript::~ModalScript() {
    newest = previous_;
}

ModalScript& ModalScript::then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
}

void ModalScript::close_window(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->reject();
    } else {
        window->close();
    }
}

ModalScript& ModalScript::press(QMessageBox::StandardButton button) {
    return then([button](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box && box->button(button)) {
            box->button(button)->click();
        } else {
            close_window(window);
        }
    });
}

ModalScript& ModalScript::press(const QString& text) {
    return then([text](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        for (QAbstractButton* button : box ? box->buttons() : QList<QAbstractButton*>{}) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        close_window(window);
    });
}

ModalScript& ModalScript::choose_folder(const QString& path) {
    return then([path](QWidget* window) {
        auto* chooser = qobject_cast<QFileDialog*>(window);
        // Typed as a whole path, as a user may: independent of the folder view's loading.
        auto* name_edit = chooser ? chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (path.isEmpty() || !name_edit) {
            close_window(window);
            return;
        }
        name_edit->setText(path);
        static_cast<QDialog*>(chooser)->accept(); // the chooser's own accept, as its button does
    });
}

ModalScript& ModalScript::open_path(const QString& path) {
    return then([path](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        if (!dialog) {
            close_window(window);
            return;
        }
        QPushButton* open = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
        // The dialog fills its name field from folder listings that arrive later and may
        // overwrite a selection made too early, so the choice is repeated until it holds.
        // selectFile leaves the name field alone while it has the keyboard focus.
        (void)QTest::qWaitFor(
            [&] {
                if (dialog->selectedFiles() != QStringList{path}) {
                    if (QWidget* focused = dialog->focusWidget()) {
                        focused->clearFocus();
                    }
                    dialog->selectFile(path);
                    return false;
                }
                return open->isEnabled();
            },
            5000);
        if (open->isEnabled()) {
            open->click();
        } else {
            dialog->reject(); // the flow ends, and the test sees what is missing
        }
    });
}

ModalScript& ModalScript::accept_dialog() {
    return then([](QWidget* window) {
        if (auto* dialog = qobject_cast<QDialog*>(window)) {
            dialog->accept();
        } else {
            window->close();
        }
    });
}

ModalScript& ModalScript::reject_dialog() {
    return then(&ModalScript::close_window);
}

ModalScript& ModalScript::choose_menu_entry(const QString& text) {
    return then([text](QWidget* window) {
        auto* menu = qobject_cast<QMenu*>(window);
        QAction* wanted = nullptr;
        for (QAction* action : menu ? menu->actions() : QList<QAction*>{}) {
            if (action->text() == text) {
                wanted = action;
            }
        }
        if (!wanted) {
            window->close();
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
    if (newest != this) {
        return; // a later script answers now
    }
    QWidget* window = QApplication::activePopupWidget();
    if (!window) {
        window = QApplication::activeModalWidget();
    }
    if (!window) {
        return;
    }
    if (window == handled_) {
        if (answered_ && since_step_.elapsed() > kStuckMs) {
            ++unexpected_;
            since_step_.restart();
            close_window(window);
        }
        return;
    }
    handled_ = window;
    answered_ = false;
    if (qobject_cast<QProgressDialog*>(window)) {
        return; // closes by itself when its work is done
    }
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        boxes_.push_back(seen(*box));
    }
    if (steps_.empty()) {
        // Nobody expected it: close it so the test cannot hang.
        ++unexpected_;
        close_window(window);
        return;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    // Taken outside this timer's call, so a window the step itself opens is seen too.
    // The 5 s count from the step's end: a step may wait for its window.
    QTimer::singleShot(0, this, [this, step = std::move(step), target = QPointer<QWidget>(window)] {
        if (target) {
            step(target);
        }
        if (target && handled_ == target) {
            answered_ = true;
            since_step_.start();
        }
    });
}

bool ModalScript::wait_finished(std::chrono::milliseconds timeout) {
    return wait_until(
        [this] {
            return finished() && !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
        },
        timeout);
}

} // namespace sorvane::test
