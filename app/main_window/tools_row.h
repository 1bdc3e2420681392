// The manual tools row: two tiles, "수동 변환" and "NFD 파일 검사", each with its button.
#pragma once

#include <QFrame>

namespace sorvane {

class ToolsRow : public QFrame {
    Q_OBJECT
public:
    explicit ToolsRow(QWidget* parent = nullptr);

signals:
    void convertRequested();
    void scanRequested();

private:
    QFrame* make_tile(const QString& title, const QString& description, const QString& button_text,
                      void (ToolsRow::*request)());
};

} // namespace sorvane
