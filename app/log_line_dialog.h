// One line of the central log shown whole, read-only: the viewer shows long lines
// shortened and opens this for the rest. Its text comes later, from the viewer's worker,
// and goes in a slice at a time so a line of many megabytes never holds up the window.
#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QTimer;

namespace sorvane {

class LogLineDialog : public QDialog {
    Q_OBJECT
public:
    explicit LogLineDialog(QWidget* parent = nullptr);

    // The line in rows (line breaks between rows); shown a slice per turn of the event loop.
    void set_rows(const QString& rows);
    // Why the line cannot be shown, in place of it.
    void show_error(const QString& message);

    // The line (or the error) is all in the text view.
    bool is_complete() const { return _complete; }
    QString text() const;

signals:
    void completed();

private:
    void insert_slice();

    QPlainTextEdit* _text = nullptr;
    QTimer* _filler = nullptr;
    QString _rows;
    qsizetype _inserted = 0;
    bool _complete = false;
};

} // namespace sorvane
