// Why some browsers and mail programs break names again after Sorvane fixed them, and
// which ways of sending are safe.
#pragma once

#include <QDialog>
#include <QString>

namespace sorvane {

class BrowserCompatDialog : public QDialog {
    Q_OBJECT
public:
    // The body is the text browser named "compatBody".
    explicit BrowserCompatDialog(QWidget* parent = nullptr);
};

// The dialog's body: one rich-text document in seven sections.
QString browser_compat_body_html();

} // namespace sorvane
