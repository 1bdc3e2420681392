#include "app/update_check/update_controller.h"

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
    : QObject(parent), automatic_check_(options.automatic_check), checker_(config, std::move(options)),
      prompts_(prompts), thread_(QStringLiteral("update check")) {}

// The thread's destructor sets its stop flag, which ends the feed request within about
// a second, and joins; a notice still on its way is dropped.
UpdateController::~UpdateController() = default;

void UpdateController::start() {
    if (!automatic_check_) {
        return;
    }
    // A coarse timer may fire up to 5% early; the check waits the full delay.
    QTimer::singleShot(kCheckDelay, Qt::PreciseTimer, this, [this] { check_now(); });
}

void UpdateController::check_now() {
    thread_.post<std::optional<Json>>([this] { return checker_.check_if_due(thread_.stop_flag()); }, this,
                                      [this](std::optional<Json> offered) {
                                          if (offered) {
                                              present(*offered);
                                          }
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
        checker_.skip_version(notice.version);
        break;
    case UserPrompts::UpdateAnswer::Later:
        break;
    }
}

} // namespace sorvane
