#include "app/update_check/update_controller.h"

#include "app/base/ui_thread_mailbox.h"
#include "app/base/user_prompts.h"
#include "app/update_rules/update_notice.h"

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

namespace sorvane {
namespace {

// The feed names a page to open in the browser; any other kind of address (a local
// file, a program's own scheme) is not opened from a downloaded document.
bool is_web_page(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
           !url.host().isEmpty();
}

} // namespace

UpdateController::UpdateController(const ConfigManager& config, UpdateCheckerOptions options,
                                   UserPrompts& prompts, QObject* parent)
    : QObject(parent), automatic_check_(options.automatic_check),
      checker_(std::make_unique<UpdateChecker>(config, std::move(options))), prompts_(prompts) {}

// The mailbox goes first: a check still running drops its notice.
UpdateController::~UpdateController() {
    mailbox_.reset();
}

void UpdateController::start() {
    if (!automatic_check_) {
        return;
    }
    // A coarse timer may fire up to 5% early; the check waits two full seconds.
    QTimer::singleShot(2000, Qt::PreciseTimer, this, [this] { check_now(); });
}

void UpdateController::check_now() {
    if (!mailbox_) {
        mailbox_ = std::make_unique<UiThreadMailbox>(this);
    }
    // The callback runs on the checker's thread: it only hands the record over.
    checker_->check_async([post = mailbox_->poster(), this](const Json& feed_record) {
        post([this, feed_record] { present(feed_record); });
    });
}

void UpdateController::present(const Json& feed_record) {
    const UpdateNotice notice = read_update_notice(feed_record);
    switch (prompts_.update_available(notice)) {
    case UserPrompts::UpdateAnswer::Download: {
        const QUrl url(QString::fromStdString(notice.download_url), QUrl::StrictMode);
        if (!notice.download_url.empty() && is_web_page(url)) {
            QDesktopServices::openUrl(url);
        }
        break;
    }
    case UserPrompts::UpdateAnswer::Skip:
        checker_->skip_version(notice.version);
        break;
    case UserPrompts::UpdateAnswer::Later:
        break;
    }
}

} // namespace sorvane
