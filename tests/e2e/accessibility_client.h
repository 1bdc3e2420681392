// A client of the desktop accessibility bus (AT-SPI2 over D-Bus): it reads the widgets
// that a running program publishes (window titles, labels, buttons, states, text) and
// presses buttons, the way a screen reader does. End-to-end tests drive the real
// application through it instead of through hooks inside the program.
#pragma once

#include "tests/support/process_runner.h"

#include <QDBusConnection>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sorvane::test {

// One published object: the bus name of its program and its object path.
struct Accessible {
    std::string service;
    std::string path;
    bool operator==(const Accessible&) const = default;
};

// States from the AT-SPI state set that tests look at.
enum class AccessibleState { Checked = 4, Enabled = 8, Focused = 12, Showing = 25, Visible = 30 };

class AccessibilityClient {
public:
    // Starts the accessibility bus launcher on the current session bus, with the given
    // extra environment (DISPLAY, XDG_RUNTIME_DIR), connects to the bus it opens and
    // announces a screen reader, so programs started afterwards publish their widgets.
    explicit AccessibilityClient(const ProcessOptions& launcher_options);
    ~AccessibilityClient();
    AccessibilityClient(const AccessibilityClient&) = delete;
    AccessibilityClient& operator=(const AccessibilityClient&) = delete;

    bool connected() const { return connected_; }

    // The registered program with this name (its application object).
    std::optional<Accessible> application(const std::string& name) const;

    std::vector<Accessible> children(const Accessible& object) const;
    std::string name(const Accessible& object) const;
    std::string description(const Accessible& object) const;
    std::string role(const Accessible& object) const;
    bool has_state(const Accessible& object, AccessibleState state) const;
    // The whole content of an object with a text interface (labels, editors).
    std::string text(const Accessible& object) const;
    bool set_text(const Accessible& object, const std::string& text) const;
    // Where the object lies on the screen; empty when it has no place.
    QRect extents(const Accessible& object) const;
    // Runs the object's first action (press, toggle); the effect lands a moment later.
    bool press(const Accessible& object) const;

    // Depth-first search below `root`.
    std::optional<Accessible> find(const Accessible& root,
                                   const std::function<bool(const Accessible&)>& match) const;
    std::vector<Accessible> find_all(const Accessible& root,
                                     const std::function<bool(const Accessible&)>& match) const;
    // The tree below `root` as indented "role 'name'" lines, for failure messages.
    std::string dump(const Accessible& root) const;

private:
    void dump_into(const Accessible& object, int depth, std::string& out) const;

    std::unique_ptr<BackgroundProcess> launcher_;
    std::unique_ptr<BackgroundProcess> registry_;
    std::string connection_name_;
    std::unique_ptr<QDBusConnection> bus_;
    std::string address_;
    bool connected_ = false;
};

} // namespace sorvane::test
