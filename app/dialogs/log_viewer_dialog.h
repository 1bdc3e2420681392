// The central log as plain text, newest lines in view, with reload and delete.
#pragma once

#include <QDialog>
#include <QString>

#include <string>

class QPlainTextEdit;

namespace sorvane {

class LogViewerDialog : public QDialog {
    Q_OBJECT
public:
    // `log_path` is the central log of the home the window works on.
    explicit LogViewerDialog(std::string log_path, QWidget* parent = nullptr);

    const std::string& get_log_file_path() const { return _log_path; }

    // The whole file, scrolled to its end; or why there is nothing to show.
    void load_log();
    // Asks first; on Yes removes the file (not just its content).
    void clear_log();

    QPlainTextEdit* log_text = nullptr;

private:
    std::string _log_path;
};

} // namespace sorvane
