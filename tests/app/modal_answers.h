// Answers the modal windows that a flow of the main window opens, one scripted step per
// window in order, and records every message box it met. Steps run from a timer, so
// they also answer boxes opened inside other boxes' event loops.
#pragma once

#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

namespace sorvane::test {

struct AnsweredBox {
    QString title;
    QString text;
    QString informative;
    QString details;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString default_button;
    Qt::TextFormat format = Qt::AutoText;
};

class ModalAnswers : public QObject {
public:
    using Step = std::function<void(QWidget*)>;

    ModalAnswers();

    ModalAnswers& then(Step step);

    // A file dialog: selects the path and accepts it with the dialog's own Open button.
    static Step choose(const QString& path);
    static Step cancel();
    // A message box: clicks its standard button, or the button with this text.
    static Step press(QMessageBox::StandardButton button);
    static Step press(const QString& text);

    const std::vector<AnsweredBox>& boxes() const { return boxes_; }
    // Steps not used yet; modal windows that found no step left or stayed open 5 s
    // after their step (each was closed, so a flow never hangs a test).
    size_t pending() const { return steps_.size(); }
    int unexpected() const { return unexpected_; }

private:
    void poll();

    QTimer timer_;
    std::deque<Step> steps_;
    QPointer<QWidget> last_;
    QElapsedTimer since_step_;
    std::vector<AnsweredBox> boxes_;
    int unexpected_ = 0;
};

} // namespace sorvane::test
