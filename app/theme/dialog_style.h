// Shared looks of the secondary dialogs: a fixed light palette for those drawn in
// fixed light colours, and a fixed width whose height follows the wrapped texts.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLayout>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

namespace sorvane {

// The style's light palette on the dialog and on every widget in it (call it once the
// dialog is built), so that what the style sheet does not paint (check box marks,
// scroll bars) stays light under a dark scheme. Set on each widget: a palette does not
// pass from a widget that a style sheet paints on to its children.
inline void use_light_palette(QWidget& root) {
    const QPalette light = QApplication::style()->standardPalette();
    QPalette palette;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            palette.setColor(g, r, light.color(g, r));
        }
    }
    root.setPalette(palette);
    for (QWidget* child : root.findChildren<QWidget*>()) {
        child->setPalette(palette);
    }
}

// Message boxes over a light dialog are windows of their own and take neither its
// palette nor the dialog rules for buttons: these rules keep them light as well.
inline const char* const kLightMessageBoxRules =
    "QMessageBox QLabel { color: #0F172A; }"
    "QMessageBox QPushButton { background: #FFFFFF; color: #0F172A; border: 1px solid #CBD5E1;"
    " border-radius: 9px; padding: 6px 14px; font-size: 9.75pt; min-width: 56px; }"
    "QMessageBox QPushButton:hover { background: #F1F5F9; border-color: #94A3B8; }";

// The bottom row of a dialog: the button "닫기" pushed to the right, closing it.
inline QHBoxLayout* close_button_row(QDialog& dialog, const char* object_name) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* button = new QPushButton(QStringLiteral("닫기"));
    button->setObjectName(QLatin1String(object_name));
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
    row->addWidget(button);
    return row;
}

// A window does not by itself take the height its word-wrapped labels need at a fixed
// width; this measures it once the style sheet's fonts are known.
inline void fix_width_fit_height(QDialog& dialog, int width) {
    dialog.ensurePolished();
    dialog.setFixedWidth(width);
    if (QLayout* layout = dialog.layout()) {
        layout->activate();
        const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                       : layout->totalMinimumSize().height();
        dialog.setMinimumHeight(height);
        dialog.resize(width, height);
    }
}

} // namespace sorvane
