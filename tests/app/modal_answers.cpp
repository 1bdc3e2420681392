/*
 * Drives modal windows from a 10 ms timer, so a test can queue its answers and then start a flow
 * that blocks in the windows' own event loops. Each tick looks at the active modal window; a new
 * one is recorded if it is a message box and then given the next queued step. The static functions
 * build such steps, which run later and so capture their arguments by value.
 */
#include "tests/app/modal_answers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>

namespace sorvane::test {

ModalAnswers::ModalAnswers() {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start();
}

ModalAnswers& ModalAnswers::then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
}

void ModalAnswers::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
        return;
    }
    if (modal == last_) {
        // The window outlived its step, or the rejection when no step was left. It is counted and
        // rejected, and the clock restarts, so a window that still stays is tried again after
        // another 5 s.
        if (since_step_.elapsed() > 5000) {
            ++unexpected_;
            since_step_.restart();
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            }
        }
        return;
    }
    // Remembered before the step runs, so later ticks that find the same window do not spend a
    // second step on it.
    last_ = modal;
    since_step_.restart();
    // The texts are copied before the step, because the step's click may close the box. File
    // dialogs are answered but not recorded.
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        AnsweredBox seen{box->windowTitle(),
                         box->text(),
                         box->informativeText(),
                         box->detailedText(),
                         box->icon(),
                         {},
                         box->defaultButton() ? box->defaultButton()->text() : QString(),
                         box->textFormat()};
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons.append(button->text());
        }
        boxes_.push_back(seen);
    }
    if (steps_.empty()) {
        ++unexpected_;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        }
        return;
    }
    // Taken off the queue before it is called, so pending() no longer counts a step that has
    // started.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(modal);
}

ModalAnswers::Step ModalAnswers::choose(const QString& path) {
    return [path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        QPushButton* open = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
        // The dialog fills its name field from folder listings that arrive later and may
        // overwrite a selection made too early, so the choice is repeated until it holds.
        (void)QTest::qWaitFor(
            [&] {
                if (dialog->selectedFiles() != QStringList{path}) {
                    dialog->selectFile(path);
                    return false;
                }
                return open->isEnabled();
            },
            5000);
        // Checked again because the wait may have ended by its 5 s limit instead of success.
        if (open->isEnabled()) {
            open->click();
        } else {
            dialog->reject(); // the flow ends, and the test sees what is missing
        }
    };
}

ModalAnswers::Step ModalAnswers::cancel() {
    return [](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        }
    };
}

ModalAnswers::Step ModalAnswers::press(QMessageBox::StandardButton button) {
    return [button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box != nullptr && box->button(button) != nullptr) {
            box->button(button)->click();
        } else {
            modal->close();
        }
    };
}

ModalAnswers::Step ModalAnswers::press(const QString& text) {
    return [text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // A window that is not a message box gives an empty list and is closed below. The text
        // must match exactly, including any mnemonic ampersand.
        for (QAbstractButton* button : box ? box->buttons() : QList<QAbstractButton*>{}) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        modal->close();
    };
}

} // namespace sorvane::test
