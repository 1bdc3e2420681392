/*
 * Shows a banner by building a one-line AppleScript and starting the script runner with it,
 * without waiting for the result.
 */
#include "platform/osascript_notifier.h"

#include "platform/detached_process.h"

namespace sorvane {

OsascriptNotifier::OsascriptNotifier(std::string program) : program_(std::move(program)) {}

RouteResult OsascriptNotifier::post(const std::string& title, const std::string& message) {
    // The script travels as one argument of its own, so only AppleScript's quoting matters. An
    // error returned here concerns the start alone.
    if (auto error = start_detached(program_, {"-e", display_notification_script(title, message)})) {
        return RouteResult::failed(*error);
    }
    return RouteResult::delivered();
}

std::string escape_script_string(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        // A single pass never sees the backslashes it adds, so say "hi" becomes say \"hi\" and
        // nothing is escaped twice.
        if (c == '\\' || c == '"') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

std::string display_notification_script(const std::string& title, const std::string& message) {
    return "display notification \"" + escape_script_string(message) + "\" with title \"" +
           escape_script_string(title) + "\"";
}

std::unique_ptr<ScriptNotifier> make_script_notifier() {
    return std::make_unique<OsascriptNotifier>();
}

} // namespace sorvane
