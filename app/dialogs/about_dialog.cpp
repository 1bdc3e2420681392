/*
 * Builds the about box as one column of labels, filled from top to bottom in the constructor, with
 * names, addresses and version taken from the branding constants. Small helpers make the HTML and
 * the labels: text without markup is shown as plain text, and text with links goes through
 * linked_label so that a click leaves the application. The size and the palette are set last, when
 * the column is complete.
 */
#include "app/dialogs/about_dialog.h"

#include "app/base/qt_bridges.h"
#include "app/branding/branding.h"
#include "app/theme/dialog_style.h"
#include "app/widgets/sharp_pixmap.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace sorvane {
namespace {

// Both values are escaped, so an & in an address or a < in a text cannot break the markup. They go
// in with one arg call, which replaces both markers in a single pass; with two chained calls, a
// code such as %2F in the address would be taken for the marker %2.
QString link(const QString& href, const QString& text) {
    return QStringLiteral("<a href=\"%1\" style=\"color:#0F766E; text-decoration:none;\">%2</a>")
        .arg(href.toHtmlEscaped(), text.toHtmlEscaped());
}

// The label starts without a parent and gets one when it is added to the dialog's layout. The
// format is set outright, as a QLabel otherwise guesses from the text whether it is markup.
QLabel* centred_label(const QString& text, Qt::TextFormat format, const QString& style) {
    auto* label = new QLabel(text);
    label->setTextFormat(format);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

// Rich text whose links go to the system's browser or mail program.
QLabel* linked_label(const QString& html, const QString& style) {
    QLabel* label = centred_label(html, Qt::RichText, style);
    label->setOpenExternalLinks(true);
    // Links can be reached by mouse and by keyboard, and the text can be selected with the mouse.
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    return label;
}

// The text states that Qt is linked dynamically and where the font's licence lies in the bundle,
// so a change to either has to be made here too. It holds no links, so centred_label is enough for
// it.
QString credits_html() {
    return QStringLiteral(
        "<p align=\"center\" style=\"line-height:160%;\">"
        "이 앱은 Qt 6 라이브러리(LGPL v3)를 사용합니다.<br>"
        "Qt 라이브러리는 동적으로 링크되어 있으며, LGPL 조건에 따라 교체할 수 있습니다.<br><br>"
        "글꼴: Pretendard (SIL Open Font License 1.1)<br>"
        "라이선스 전문: 앱 번들의 resources/fonts/Pretendard-OFL.txt</p>");
}

// Three links stand on the first row and two on the second; the <br> takes the place of a dot
// between the rows.
QString links_html() {
    const QString dot = QStringLiteral(" · ");
    return QStringLiteral("<p align=\"center\" style=\"line-height:180%;\">") +
           link(utf8_to_qstring(branding::kWebsiteUrl), QStringLiteral("웹사이트")) + dot +
           link(QStringLiteral("mailto:") + utf8_to_qstring(branding::kSupportEmail),
                QStringLiteral("고객지원")) +
           dot + link(utf8_to_qstring(branding::kPrivacyPolicyUrl), QStringLiteral("개인정보처리방침")) +
           QStringLiteral("<br>") +
           link(utf8_to_qstring(branding::kTermsOfServiceUrl), QStringLiteral("이용약관")) + dot +
           link(utf8_to_qstring(branding::kRefundPolicyUrl), QStringLiteral("환불정책")) +
           QStringLiteral("</p>");
}

} // namespace

QString about_version_line(const QString& version, const QString& build, bool beta) {
    QString line = QStringLiteral("버전 %1 (빌드 %2)").arg(version, build);
    if (beta) {
        line += QStringLiteral(" · Beta");
    }
    return line;
}

// The form wins even when a mail address is given as well. The result is markup and needs a
// rich-text label.
QString beta_note_html(const QString& feedback_form_url, const QString& feedback_email) {
    const QString feedback = feedback_form_url.isEmpty()
                                 ? link(QStringLiteral("mailto:") + feedback_email, feedback_email)
                                 : link(feedback_form_url, QStringLiteral("피드백 폼"));
    return QStringLiteral("<p align=\"center\" style=\"line-height:150%;\">이 버전은 베타입니다. 버그·개선 "
                          "아이디어를 ") +
           feedback + QStringLiteral("로 보내주시면 정식 출시 때 꼭 반영하겠습니다.</p>");
}

AboutDialog::AboutDialog(const QString& icon_path, QWidget* parent) : QDialog(parent) {
    setWindowTitle(utf8_to_qstring(branding::kAppNameKo) + QStringLiteral(" 정보"));
    // Fixed light colours, whatever the system's scheme, like the other dialogs.
    setStyleSheet(QStringLiteral(
        "QDialog { background: #FFFFFF; }"
        "QPushButton#aboutClose { background: #FFFFFF; color: #0F172A; border: 1px solid #CBD5E1;"
        " border-radius: 9px; padding: 8px 16px; font-size: 9.75pt; }"
        "QPushButton#aboutClose:hover { background: #F1F5F9; border-color: #94A3B8; }"));

    // Made with the dialog as parent, this is the dialog's own layout, so each widget added to it
    // becomes a child of the dialog and is deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->setSpacing(10);

    if (!icon_path.isEmpty()) {
        auto* icon = new QLabel;
        icon->setObjectName(QStringLiteral("aboutIcon"));
        icon->setAlignment(Qt::AlignCenter);
        const QPixmap pixmap(icon_path);
        // A null pixmap is not handed to sharp_pixmap; the label is added all the same.
        if (!pixmap.isNull()) {
            icon->setPixmap(sharp_pixmap(pixmap, 96));
        }
        layout->addWidget(icon);
    }

    layout->addWidget(centred_label(utf8_to_qstring(branding::kAppNameKo), Qt::PlainText,
                                    QStringLiteral("color:#0F172A; font-size:15pt; font-weight:700;")));
    layout->addWidget(
        centred_label(about_version_line(utf8_to_qstring(branding::kAppVersion),
                                         utf8_to_qstring(branding::kAppBuild), branding::kIsBeta),
                      Qt::PlainText, QStringLiteral("color:#475569; font-size:9pt;")));
    // The same flag adds the suffix to the version line above, so the suffix and this note appear
    // together.
    if (branding::kIsBeta) {
        QLabel* beta_note =
            linked_label(beta_note_html(utf8_to_qstring(branding::kFeedbackFormUrl),
                                        utf8_to_qstring(branding::kFeedbackEmail)),
                         QStringLiteral("color:#78350F; background:#FEF3C7; border-radius:6px; padding:8px;"
                                        " font-size:9pt;"));
        beta_note->setObjectName(QStringLiteral("aboutBetaNote"));
        layout->addWidget(beta_note);
    }

    layout->addSpacing(8);
    // A label without text, one pixel high and filled with a colour, serves as the dividing line.
    auto* separator = new QLabel;
    separator->setFixedHeight(1);
    separator->setStyleSheet(QStringLiteral("background:#E2E8F0;"));
    layout->addWidget(separator);
    layout->addSpacing(8);

    // Line height needs rich text; screen readers get the words with their line break.
    const QString description = QStringLiteral("macOS 한글 파일명을 Windows 호환 NFC 형태로 변환해\n파일 "
                                               "전송 시 자소 분리로 인한 깨짐을 방지합니다.");
    // Escaping comes before the newline is replaced; the other way round, the <br> itself would be
    // escaped and shown as text.
    QLabel* description_label =
        centred_label(QStringLiteral("<p align=\"center\" style=\"line-height:150%;\">") +
                          description.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
                          QStringLiteral("</p>"),
                      Qt::RichText, QStringLiteral("color:#334155; font-size:9pt;"));
    description_label->setObjectName(QStringLiteral("aboutDescription"));
    description_label->setAccessibleName(description);
    layout->addWidget(description_label);
    layout->addWidget(
        centred_label(credits_html(), Qt::RichText, QStringLiteral("color:#64748B; font-size:8.25pt;")));
    // The colour given here reaches the dots between the links; the links carry their own colour
    // from link().
    QLabel* links = linked_label(links_html(), QStringLiteral("color:#0F766E; font-size:9pt;"));
    links->setObjectName(QStringLiteral("aboutLinks"));
    layout->addWidget(links);
    layout->addWidget(centred_label(utf8_to_qstring(branding::kCopyright), Qt::PlainText,
                                    QStringLiteral("color:#94A3B8; font-size:8.25pt; margin-top:4px;")));

    // The style rules above select the button by this name, so the two have to change together.
    layout->addLayout(close_button_row(*this, "aboutClose"));

    // Called after the last row is added, so that a height fitted to the content counts each row.
    fix_width_fit_height(*this, 420);
    use_light_palette(*this);
}

} // namespace sorvane
