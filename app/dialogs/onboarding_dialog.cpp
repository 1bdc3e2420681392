/*
 * Builds a fixed-size modal introduction from a stack of pages above a row with Back, a page
 * counter and Next. The constructor creates the pages first, then the row, and update_nav brings
 * the row in line with the current page. Each move changes the stack's index and calls update_nav
 * again, so the index is the only record of where the user is. Next on the last page records
 * completion and accepts the dialog. The configuration manager is held by reference and must
 * outlive the dialog.
 */
#include "app/dialogs/onboarding_dialog.h"

#include "app/branding/branding.h"
#include "app/theme/bundled_fonts.h"
#include "app/theme/dialog_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace sorvane {
namespace {

QString app_name() {
    return QString::fromUtf8(branding::kAppNameKo);
}

// Plain text format keeps any markup characters in the text visible as they are. The label has no
// parent yet, so the caller must put it in a layout that ends up on a widget.
QLabel* styled_label(const QString& text, const QString& style, Qt::Alignment alignment = Qt::AlignLeft,
                     bool wrap = true) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    label->setAlignment(alignment);
    label->setWordWrap(wrap);
    return label;
}

// Line height is a rich-text property: the text goes in as escaped HTML.
QLabel* paragraph(const QString& text, const QString& style, int line_height_percent,
                  Qt::Alignment alignment = Qt::AlignLeft) {
    // Qt::AlignCenter contains the AlignHCenter bit, so it gives "center" here; an alignment
    // without that bit, AlignRight included, gives "left".
    const QString align = alignment & Qt::AlignHCenter ? QStringLiteral("center") : QStringLiteral("left");
    // Escaping must come before the line breaks are replaced; the other way round the <br> tags
    // would be escaped too and show as text.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // The text is filled in last, so a "%1" inside it is not taken for a placeholder by a later
    // arg(). In "%2%" only the first part is replaced: 160 gives "line-height:160%".
    auto* label = new QLabel(QStringLiteral("<p align=\"%1\" style=\"line-height:%2%;\">%3</p>")
                                 .arg(align)
                                 .arg(line_height_percent)
                                 .arg(html));
    label->setTextFormat(Qt::RichText);
    label->setStyleSheet(style);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    // The accessible text is the words, not their markup.
    label->setAccessibleName(text);
    return label;
}

// Hands back two things: the page, and through `layout` the box the caller fills. The object name
// ties the page to the dialog's style sheet, and the styled-background attribute has Qt paint the
// background set there.
QWidget* make_page(int left, int top, int right, int bottom, int spacing, QVBoxLayout*& layout) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("onboardingPage"));
    page->setAttribute(Qt::WA_StyledBackground, true);
    layout = new QVBoxLayout(page);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(spacing);
    return page;
}

// A small heading over a file name, both without wrapping so that the name stays on one line. The
// returned layout has no parent until the caller adds it to another.
QVBoxLayout* example_column(const QString& heading, const QString& name, const QString& name_style) {
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(
        styled_label(heading, QStringLiteral("color:#334155; font-size:9pt;"), Qt::AlignLeft, false));
    QLabel* file_name = styled_label(name, name_style, Qt::AlignLeft, false);
    file_name->setFont(monospace_font());
    column->addWidget(file_name);
    return column;
}

} // namespace

OnboardingDialog::OnboardingDialog(const ConfigManager& config_manager, QWidget* parent)
    : QDialog(parent), config_manager_(config_manager) {
    setWindowTitle(app_name() + QStringLiteral(" 시작하기"));
    setModal(true);
    setFixedSize(620, 540);
    // Fixed light colours: the pages are drawn the same under either system scheme.
    setStyleSheet(QStringLiteral(
        "QDialog { background: #FFFFFF; }"
        "QWidget#onboardingPage { background: #F3F6F8; }"
        "QFrame#exampleBox { background: #FFFFFF; border: 1px solid #E2E8F0; border-radius: 12px; }"
        "QFrame#exampleBox QLabel { background: transparent; border: none; }"
        "QLabel#pageCounter { color: #94A3B8; font-size: 9pt; }"
        "QPushButton#onboardingBack { background: #FFFFFF; color: #0F172A; border: 1px solid #CBD5E1;"
        " border-radius: 8px; padding: 8px 20px; font-size: 9.75pt; }"
        "QPushButton#onboardingBack:hover { background: #F1F5F9; border-color: #94A3B8; }"
        "QPushButton#onboardingBack:disabled { background: #FFFFFF; color: #CBD5E1; border-color: #E2E8F0; }"
        "QPushButton#onboardingNext { background: #0F766E; color: #FFFFFF; border: 1px solid #0F766E;"
        " padding: 8px 20px; border-radius: 8px; font-size: 9.75pt; font-weight: 600; }"
        "QPushButton#onboardingNext:hover { background: #115E59; border-color: #115E59; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The order of these calls is the order of the pages: welcome is index 0 and features index 1.
    // A page added here is counted by update_nav and on_next without further changes.
    stack_ = new QStackedWidget;
    stack_->addWidget(build_page_welcome());
    stack_->addWidget(build_page_features());
    layout->addWidget(stack_, 1);

    auto* nav = new QHBoxLayout;
    nav->setContentsMargins(20, 12, 20, 16);
    back_btn_ = new QPushButton(QStringLiteral("이전"));
    back_btn_->setObjectName(QStringLiteral("onboardingBack"));
    // Buttons in a QDialog are auto-default unless told otherwise. Turning it off here keeps Enter
    // from pressing Back when it has the focus, and Next stays the default button.
    back_btn_->setAutoDefault(false);
    back_btn_->setCursor(Qt::PointingHandCursor);
    page_label_ = new QLabel;
    page_label_->setObjectName(QStringLiteral("pageCounter"));
    next_btn_ = new QPushButton;
    next_btn_->setObjectName(QStringLiteral("onboardingNext"));
    next_btn_->setDefault(true);
    next_btn_->setCursor(Qt::PointingHandCursor);
    connect(back_btn_, &QPushButton::clicked, this, [this] { on_back(); });
    connect(next_btn_, &QPushButton::clicked, this, [this] { on_next(); });
    nav->addWidget(back_btn_);
    nav->addStretch(1);
    nav->addWidget(page_label_);
    nav->addStretch(1);
    nav->addWidget(next_btn_);
    layout->addLayout(nav);

    // Next and the counter have no text until this call, and it uses the stack and all three row
    // widgets, so it must come after they are created.
    update_nav();
    next_btn_->setFocus();
    use_light_palette(*this);
}

QWidget* OnboardingDialog::build_page_welcome() {
    QVBoxLayout* layout = nullptr;
    QWidget* page = make_page(40, 36, 40, 16, 12, layout);

    layout->addWidget(styled_label(
        app_name(), QStringLiteral("color:#0F172A; font-size:21pt; font-weight:700;"), Qt::AlignCenter));
    layout->addWidget(paragraph(
        QStringLiteral("Windows 사용자에게 한글 파일을 보낼 때\n파일명이 깨지는 문제를 해결합니다."),
        QStringLiteral("color:#475569; font-size:9.75pt;"), 160, Qt::AlignCenter));

    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("exampleBox"));
    auto* box_layout = new QVBoxLayout(box);
    box_layout->setContentsMargins(20, 14, 20, 14);
    box_layout->setSpacing(10);
    box_layout->addWidget(styled_label(QStringLiteral("예시"),
                                       QStringLiteral("color:#64748B; font-size:8.25pt; font-weight:700;"),
                                       Qt::AlignCenter));
    // The stretches at both ends keep the two columns and the arrow together in the middle of the
    // box.
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch(1);
    row->addLayout(example_column(QStringLiteral("📤 내가 보낸 파일"), QStringLiteral("회의요약초안.doc"),
                                  QStringLiteral("color:#0F172A; font-size:9pt;")));
    QLabel* arrow =
        styled_label(QStringLiteral("→"), QStringLiteral("color:#94A3B8; font-size:16.5pt; font-weight:700;"),
                     Qt::AlignCenter, false);
    arrow->setFixedWidth(28);
    row->addWidget(arrow, 0, Qt::AlignVCenter);
    // The broken name is spelled with separate compatibility jamo, which do not join into
    // syllables when drawn. A real NFD name would not do here, since a system that composes it
    // would show it intact.
    row->addLayout(example_column(QStringLiteral("📥 Windows 사용자가 받은 파일"),
                                  QStringLiteral("ㅎㅚㅇㅢ ㅇㅛㅇㅑㄱㅊㅗㅇㅏㄴ.doc"),
                                  QStringLiteral("color:#B91C1C; font-size:8.25pt;")));
    row->addStretch(1);
    box_layout->addLayout(row);
    layout->addWidget(box);

    // The application name is joined in before the call, so it is escaped with the rest. The
    // double line end before it becomes two <br> tags, which leaves a blank line between the two
    // parts.
    layout->addWidget(paragraph(
        QStringLiteral("macOS는 한글을 자소(ㅎ+ㅗ+ㅣ) 단위로 분리해서 저장합니다 (NFD 인코딩 방식).\n"
                       "반면 Windows는 완성된 글자(회) 단위로 저장하는 NFC 인코딩을 사용합니다.\n"
                       "두 OS가 쓰는 방식이 서로 달라, 파일명이 자소 그대로 풀려 보입니다.\n\n") +
            app_name() +
            QStringLiteral("는 파일명의 인코딩을 NFD에서 NFC로 바꿔 저장해,\n"
                           "Windows에서도 원래 이름 그대로 깨지지 않게 만들어줍니다."),
        QStringLiteral("color:#475569; font-size:9pt;"), 170, Qt::AlignCenter));
    layout->addStretch(1);
    return page;
}

QWidget* OnboardingDialog::build_page_features() {
    QVBoxLayout* layout = nullptr;
    QWidget* page = make_page(40, 30, 40, 20, 14, layout);

    layout->addWidget(styled_label(QStringLiteral("세 가지 사용 방법"),
                                   QStringLiteral("color:#0F172A; font-size:15pt; font-weight:700;")));
    // Each entry becomes one heading and body below the title. The title says in words that there
    // are three ways, so it must change with the number of entries, and the dialog's fixed height
    // limits how many fit.
    const struct {
        const char* heading;
        const char* body;
    } blocks[] = {
        {"자동 변환", "지정한 폴더 안에 한글 파일이 새로 만들어지거나 옮겨 들어오면\n"
                      "백그라운드에서 실시간으로 호환 가능한 형태로 바꿔줍니다."},
        {"수동 변환",
         "보내기 직전에 폴더나 파일을 골라 한 번에 변환합니다.\n급하게 한 건만 처리할 때 편리합니다."},
        {"NFD 파일 검사", "선택한 폴더 안에 Windows로 보냈을 때\n"
                          "이름이 깨질 가능성이 있는 파일이 몇 개인지 미리 확인할 수 있습니다."},
    };
    for (const auto& block : blocks) {
        auto* block_layout = new QVBoxLayout;
        block_layout->setSpacing(4);
        // The table holds plain char strings with Hangul in them, so they are decoded as UTF-8.
        block_layout->addWidget(
            styled_label(QString::fromUtf8(block.heading),
                         QStringLiteral("color:#0F766E; font-size:10.5pt; font-weight:600;")));
        block_layout->addWidget(
            paragraph(QString::fromUtf8(block.body), QStringLiteral("color:#334155; font-size:9pt;"), 160));
        layout->addLayout(block_layout);
    }
    layout->addStretch(1);
    return page;
}

// Derives the whole row from the stack. With two pages, index 0 gives "1 / 2", Back disabled and
// "다음" on Next; index 1 gives "2 / 2", Back enabled and "시작하기". Call it after every change of
// page, or the row goes on describing the page before.
void OnboardingDialog::update_nav() {
    const int index = stack_->currentIndex();
    const int total = stack_->count();
    page_label_->setText(QStringLiteral("%1 / %2").arg(index + 1).arg(total));
    back_btn_->setEnabled(index > 0);
    next_btn_->setText(index == total - 1 ? QStringLiteral("시작하기") : QStringLiteral("다음"));
}

void OnboardingDialog::on_next() {
    const int index = stack_->currentIndex();
    // With two pages the last index is 1: from 0 this moves on to 1, and from 1 it finishes.
    if (index < stack_->count() - 1) {
        stack_->setCurrentIndex(index + 1);
        update_nav();
    } else {
        finish();
    }
}

void OnboardingDialog::on_back() {
    const int index = stack_->currentIndex();
    // Back is already disabled on the first page; the check also keeps the index from going below
    // 0 if this is called another way.
    if (index > 0) {
        stack_->setCurrentIndex(index - 1);
        update_nav();
    }
}

void OnboardingDialog::finish() {
    // Stored before accept(), so whoever acts on the dialog's acceptance finds the flag already
    // set.
    config_manager_.set_onboarding_completed(true);
    accept();
}

} // namespace sorvane
