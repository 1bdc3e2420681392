// The strip under the tools while a manual conversion or scan runs: what is being
// done, how far it has come, and "취소". Hidden when nothing runs.
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace sorvane {

class RunProgressPanel : public QFrame {
    Q_OBJECT
public:
    explicit RunProgressPanel(QWidget* parent = nullptr);

public slots:
    void begin(bool scan);
    void show_progress(qulonglong examined, qulonglong renamed, qulonglong failed, const QString& folder);
    void end();

signals:
    void cancelRequested();

private:
    QLabel* title_;
    QLabel* counts_;
    QLabel* folder_;
    QPushButton* cancel_;
    bool scan_ = false;
};

} // namespace sorvane
