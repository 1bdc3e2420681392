// The about dialog: icon, name, version, the beta note with the way to send feedback,
// what the application does, open-source credits, the maker's links and copyright.
#pragma once

#include <QDialog>
#include <QString>

namespace sorvane {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    // `icon_path` may be empty (no icon row) or name a file that does not load (an
    // empty row).
    // The beta note (absent in a release build), the description and the links are
    // named "aboutBetaNote", "aboutDescription" and "aboutLinks".
    explicit AboutDialog(const QString& icon_path, QWidget* parent = nullptr);
};

// "버전 1.0.0 (빌드 1)", with " · Beta" for a beta build.
QString about_version_line(const QString& version, const QString& build, bool beta);

// The beta note: the feedback link goes to the form when there is one, else it is a
// mail link that shows the address.
QString beta_note_html(const QString& feedback_form_url, const QString& feedback_email);

} // namespace sorvane
