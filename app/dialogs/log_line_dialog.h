// One line of the central log shown whole, read-only: the viewer shows long lines
// shortened and opens this for the rest. The line comes later, from the viewer's worker,
// and shows cut into rows in a list that lays out only a batch of rows at a time, so a
// line of many megabytes never holds up the window.
#pragma once

#include <QDialog>
#include <QString>

class QListView;

namespace sorvane {

class LineRowsModel;

class LogLineDialog : public QDialog {
    Q_OBJECT
public:
    explicit LogLineDialog(QWidget* parent = nullptr);

    void set_line(const QString& line);
    // Why the line cannot be shown, in place of it.
    void show_error(const QString& message);

    // The line (or the error) is in the view.
    bool is_complete() const { return complete_; }
    // What the view holds, its rows joined again.
    QString text() const;

private:
    QListView* view_ = nullptr;
    LineRowsModel* model_ = nullptr;
    bool complete_ = false;
};

} // namespace sorvane
