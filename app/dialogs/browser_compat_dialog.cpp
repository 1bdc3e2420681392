/*
 * Shows a fixed explanation in a window of fixed size: a title and a subtitle on top, a scrolling
 * text browser in the middle and a close button below. The body is constant HTML from
 * browser_compat_body_html, which carries its own colours and sizes, while the line height comes
 * from a style sheet given to the browser's document. The rest of the look comes from the dialog's
 * style sheet, whose rules find the widgets by their object names.
 */
#include "app/dialogs/browser_compat_dialog.h"

#include "app/theme/dialog_style.h"

#include <QFont>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace sorvane {

// The compiler joins these adjacent pieces with nothing between them, so a space needed between
// two words at a break has to stand inside one of the pieces. The blank lines between them do not
// reach the text.
QString browser_compat_body_html() {
    return QStringLiteral(
        "<div style=\"font-size:9.75pt; color:#0F172A;\">"

        "<p><b style=\"color:#B91C1C;\">이건 이 앱의 문제도, 사용하시는 분의 문제도 아닙니다.</b> "
        "일부 브라우저와 메일 앱이 파일을 보낼 때 파일명을 다시 NFD로 바꿔 버리기 때문입니다.</p>"

        "<h4>무슨 일이 일어나는가</h4>"
        "<p>이 앱은 Windows·Linux와 호환되도록 디스크의 파일명을 NFC(완성형)로 저장합니다. "
        "하지만 일부 발송 프로그램은 업로드하거나 첨부하는 순간 파일명을 다시 NFD(자소 분리형)로 바꿉니다. "
        "그래서 아무리 NFC로 잘 정리해 두어도 받는 사람에게는 이름이 깨져 보입니다.</p>"

        "<h4 style=\"color:#15803D;\">✓ 이 조합에서는 안전합니다</h4>"
        "<ul>"
        "<li>사파리에서 보내는 웹메일</li>"
        "<li>썬더버드 데스크톱 앱</li>"
        "<li>애플 메일 — 첨부 버튼이나 메뉴로 파일을 첨부할 때 (작성 창에 끌어다 놓으면 깨집니다)</li>"
        "<li>다음(Daum) 메일로 받을 때 — 크롬에서 보냈더라도 서버가 NFC로 정규화합니다</li>"
        "<li>Finder, AirDrop, USB, 외장 디스크, 클라우드 동기화로 직접 옮길 때</li>"
        "</ul>"

        "<h4 style=\"color:#B91C1C;\">✗ 발송 후 깨질 수 있는 조합</h4>"
        "<ul>"
        "<li>크롬·파이어폭스 + Gmail, 네이버 메일, Outlook 웹메일</li>"
        "<li>크롬·파이어폭스로 Google Drive, Slack, Notion, Figma에 업로드</li>"
        "<li>새 Microsoft Outlook for Mac (2024년 이후) — 첨부 방법과 관계없이 다시 변환합니다</li>"
        "</ul>"

        "<h4>Q. 애플 메일은 왜 깨질 때와 안 깨질 때가 있나요?</h4>"
        "<p>파일을 첨부하는 방법에 따라 달라집니다. 첨부 버튼(또는 단축키 ⇧⌘A)으로 넣으면 파일명이 그대로 "
        "유지되지만, 작성 창에 파일을 끌어다 놓으면 NFD로 다시 바뀝니다. 보낸 메일은 겉으로 똑같아 보여도 "
        "받는 쪽에서는 결과가 다릅니다.</p>"
        "<p style=\"color:#64748B; font-size:9pt;\">참고: Microsoft Outlook for Mac은 첨부 방법과 관계없이 "
        "다시 변환합니다. Outlook 2016에는 이런 문제가 없었고, 2024년에 나온 새 Outlook for Mac부터 "
        "생긴 동작입니다.</p>"

        "<h4 style=\"color:#1D4ED8;\">i 위 대안이 불가할 때의 차선책</h4>"
        "<ul>"
        "<li>파일명을 영문·숫자로만 바꾸기 (예: <span style=\"font-family:Monaco,Menlo,'Noto Sans Mono CJK "
        "KR',"
        "'DejaVu Sans Mono',monospace; font-size:9pt;\">meeting_notes_v2.docx</span>) — 어떤 경로로 보내도 "
        "깨지지 않습니다.</li>"
        "<li>영문 이름의 zip 파일로 묶어 보내기 — 압축 파일 안의 이름은 어떤 프로그램도 건드리지 "
        "않습니다.</li>"
        "</ul>"

        "<p style=\"color:#64748B; font-size:8.25pt;\">이 앱은 파일명을 NFC로 유지해 사파리, 썬더버드, "
        "애플 메일(첨부 버튼), 다음 웹메일 수신, Finder, AirDrop, USB, 외장 디스크, 클라우드 동기화 경로에서 "
        "한글 파일명 깨짐을 해결합니다. 브라우저와 일부 메일 앱의 재변환만은 앱이 손댈 수 없는 영역이니, "
        "위의 안전한 조합으로 보내 주세요.</p>"
        "</div>");
}

BrowserCompatDialog::BrowserCompatDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("브라우저 업로드 호환성 안내"));
    // The window does not grow with the text; what does not fit is scrolled inside the body.
    setFixedSize(560, 620);
    // Each # selector must equal an object name set below, or its rule has no effect.
    setStyleSheet(QStringLiteral(
        "QDialog { background: #FFFFFF; }"
        "QLabel#compatTitle { color: #0F172A; font-size: 12.75pt; font-weight: 700; }"
        "QLabel#compatSubtitle { color: #64748B; font-size: 9pt; }"
        "QTextBrowser#compatBody { background: #FFFFFF; border: none; font-size: 9.75pt; color: #0F172A; }"
        "QPushButton#compatClose { background: #FFFFFF; color: #0F172A; border: 1px solid #CBD5E1;"
        " border-radius: 9px; padding: 8px 18px; font-size: 9.75pt; }"
        "QPushButton#compatClose:hover { background: #F1F5F9; border-color: #94A3B8; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->setSpacing(6);

    auto* title = new QLabel(QStringLiteral("※ 브라우저 업로드 호환성 안내"));
    title->setObjectName(QStringLiteral("compatTitle"));
    title->setTextFormat(Qt::PlainText);
    // The font is copied, changed and set again, since font() gives read access only. The title's
    // 12.75pt is 17 px at 96 dpi, and a hundredth of that is 0.17; absolute spacing does not
    // scale, so a new title size needs a new figure.
    QFont title_font = title->font();
    title_font.setLetterSpacing(QFont::AbsoluteSpacing, -0.17); // -0.01em at 17 px
    title->setFont(title_font);
    layout->addWidget(title);

    auto* subtitle = new QLabel(
        QStringLiteral("크롬·파이어폭스가 업로드 시 파일명을 NFD 로 강제 재변환하는 브라우저 이슈입니다."));
    subtitle->setObjectName(QStringLiteral("compatSubtitle"));
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setWordWrap(true);
    layout->addWidget(subtitle);
    layout->addSpacing(12);

    auto* body = new QTextBrowser;
    body->setObjectName(QStringLiteral("compatBody"));
    // A link in the body would open outside the application; without this, the browser would try
    // to load it in place of the text.
    body->setOpenExternalLinks(true);
    // Line height belongs to each paragraph and list item, not to the block around them.
    body->document()->setDefaultStyleSheet(QStringLiteral("p, li { line-height: 160%; }"));
    // Set after the default style sheet, which applies only to HTML given to the document later.
    body->setHtml(browser_compat_body_html());
    // The stretch gives the body the spare height, so the title and the button keep theirs.
    layout->addWidget(body, 1);

    layout->addLayout(close_button_row(*this, "compatClose"));
    use_light_palette(*this);
}

} // namespace sorvane
