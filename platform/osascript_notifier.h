// The script route through `osascript`: runs `osascript -e <script>` with a "display
// notification" script, detached and with its output discarded.
#pragma once

#include "platform/script_notifier.h"

namespace sorvane {

class OsascriptNotifier : public ScriptNotifier {
public:
    // `program` is looked up on the search PATH unless it holds a "/".
    explicit OsascriptNotifier(std::string program = "osascript");

    RouteResult post(const std::string& title, const std::string& message) override;

private:
    std::string program_;
};

// Text for the inside of a script string literal: backslashes doubled first, then a
// backslash before every double quotation mark. Line breaks stay as they are.
std::string escape_script_string(const std::string& text);

// display notification "<message>" with title "<title>"
std::string display_notification_script(const std::string& title, const std::string& message);

} // namespace sorvane
