/*
 * Builds the whole banner in its constructor: two wrapping labels in a clickable frame, with
 * nothing to update later. The frame takes the clicks, and its layout makes it the labels' owner.
 */
#include "app/main_window/browser_notice_row.h"

#include <QLabel>
#include <QVBoxLayout>

namespace sorvane {

BrowserNoticeRow::BrowserNoticeRow(QWidget* parent) : ClickableFrame(parent) {
    setObjectName(QStringLiteral("browserWarnBtn"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("자세히 보기 — 호환성 안내 다이얼로그 열기"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 11, 16, 11);
    layout->setSpacing(4);
    const QString first_line =
        QStringLiteral("※  크롬·파이어폭스(브라우저), 아웃룩(메일앱)은 파일명을 강제로 NFD 로 재변환합니다.");
    auto* first = new QLabel(first_line);
    first->setObjectName(QStringLiteral("browserWarnLabel"));
    first->setTextFormat(Qt::PlainText);
    // Rich text, because this line uses entities for its indent and underlines the program names.
    auto* second = new QLabel(QStringLiteral(
        "&nbsp;&nbsp;&nbsp;&nbsp;변환 후 발송 시 꼭 <u>사파리</u> 또는 <u>애플 메일</u>(첨부 버튼 사용), "
        "<u>썬더버드</u>(메일앱)를 사용하세요.&nbsp;&nbsp;›"));
    second->setObjectName(QStringLiteral("browserWarnLabel"));
    second->setTextFormat(Qt::RichText);
    for (QLabel* label : {first, second}) {
        label->setWordWrap(true);
        // Clicks on the text must reach the banner.
        label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        layout->addWidget(label);
    }
    // Screen readers get the first line, which has no markup, and the tooltip as the description.
    setAccessibleName(first_line);
    setAccessibleDescription(toolTip());
}

} // namespace sorvane
