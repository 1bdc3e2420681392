/*
 * Talks to the accessibility bus with blocking D-Bus calls. The constructor brings things up in a
 * fixed order: the launcher process, the address of its bus, the screen-reader flag, a connection
 * of its own, then the registry process. If a step fails it stops there and leaves connected_
 * false, and the queries then return empty or false results instead of touching the missing
 * connection. Queries build a call with method() and unpack it with first_result(); the tree
 * searches and the dump are built on children(), so they read the live program step by step.
 */
#include "tests/e2e/accessibility_client.h"
#include "tests/support/qt_text.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <atomic>

namespace sorvane::test {
namespace {

using namespace std::chrono_literals;

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
constexpr int kTimeoutMs = 5000;

QDBusMessage method(const Accessible& object, const QString& interface, const QString& name,
                    const QList<QVariant>& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(q(object.service), q(object.path), interface, name);
    message.setArguments(arguments);
    // A call to a name that nobody owns then fails at once, instead of making the bus start a
    // service for it.
    message.setAutoStartService(false);
    return message;
}

// A reply's first argument, or an invalid value when the call failed.
QVariant first_result(const QDBusMessage& reply) {
    // An error reply can carry arguments too, usually its message text, so the type is checked
    // first; otherwise that text could be taken for a result.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    return reply.arguments().first();
}

Accessible read_reference(const QDBusArgument& argument) {
    QString service;
    QDBusObjectPath path;
    // A reference travels as a structure of bus name and object path, and the fields must be read
    // in that order.
    argument.beginStructure();
    argument >> service >> path;
    argument.endStructure();
    return {service.toStdString(), path.path().toStdString()};
}

} // namespace

AccessibilityClient::AccessibilityClient(const ProcessOptions& launcher_options) {
    // Qt keeps connections by name and hands back the existing one when a name is reused, so each
    // client in the process takes a fresh number.
    static std::atomic<int> counter{0};
    connection_name_ = "sorvane-a11y-" + std::to_string(++counter);
    // The launcher keeps the screen-reader flag in the desktop settings store; in memory
    // here, since a test session has no settings service.
    ProcessOptions options = launcher_options;
    options.env.push_back("GSETTINGS_BACKEND=memory");
    launcher_ = std::make_unique<BackgroundProcess>(
        std::vector<std::string>{"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, options);

    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) {
        return;
    }
    const QDBusMessage get_address =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    // The launcher has only just been started and may not answer yet. A failed call gives an
    // invalid value, which converts to an empty string, so the loop simply asks again for up to 15
    // seconds.
    wait_until(
        [&] {
            address_ =
                first_result(session.call(get_address, QDBus::Block, kTimeoutMs)).toString().toStdString();
            return !address_.empty();
        },
        15s);
    if (address_.empty()) {
        return;
    }
    // What a screen reader does when it starts: programs see it and publish their widgets.
    QDBusMessage enable = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    // Properties.Set expects its value inside a D-Bus variant; a bare bool would give the call a
    // different signature.
    enable.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("ScreenReaderEnabled"),
                         QVariant::fromValue(QDBusVariant(true))});
    session.call(enable, QDBus::Block, kTimeoutMs);

    bus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(q(address_), q(connection_name_)));
    if (!bus_->isConnected()) {
        return;
    }
    // The registry, which lists the programs, is started here rather than by the bus on
    // first use: as a child of this process it ends with the test.
    ProcessOptions registry_options = launcher_options;
    // Points the registry at the bus that the launcher opened, the same one this client is
    // connected to.
    registry_options.env.push_back("AT_SPI_BUS_ADDRESS=" + address_);
    registry_ = std::make_unique<BackgroundProcess>(
        std::vector<std::string>{"/usr/libexec/at-spi2-registryd"}, registry_options);
    const QDBusMessage has_owner = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    // The registry owns its name only some time after its process starts. Waiting for that here
    // means that connected_ is true only once there is an owner to answer application().
    connected_ = wait_until(
        [&] {
            QDBusMessage call = has_owner;
            call.setArguments({kRegistry});
            return first_result(bus_->call(call, QDBus::Block, kTimeoutMs)).toBool();
        },
        15s);
}

AccessibilityClient::~AccessibilityClient() {
    // Dropping the handle does not close a named connection, because Qt holds it until
    // disconnectFromBus(). Both come before the processes are released, and the launcher, which
    // provides the bus, goes last.
    bus_.reset();
    QDBusConnection::disconnectFromBus(q(connection_name_));
    registry_.reset();
    launcher_.reset();
}

std::optional<Accessible> AccessibilityClient::application(const std::string& name) const {
    // The registry's root object has the running programs as its children, so the ordinary child
    // query lists them. The first exact name match wins.
    for (const Accessible& app : children(Accessible{kRegistry.toStdString(), kRootPath.toStdString()})) {
        if (this->name(app) == name) {
            return app;
        }
    }
    return std::nullopt;
}

// Gives an empty list both for an object without children and for a failed call, so callers can't
// tell a leaf from an object that has vanished.
std::vector<Accessible> AccessibilityClient::children(const Accessible& object) const {
    std::vector<Accessible> out;
    if (!connected_) {
        return out;
    }
    const QVariant result = first_result(
        bus_->call(method(object, kAccessible, QStringLiteral("GetChildren")), QDBus::Block, kTimeoutMs));
    if (!result.canConvert<QDBusArgument>()) {
        return out;
    }
    const QDBusArgument argument = result.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        out.push_back(read_reference(argument));
    }
    argument.endArray();
    return out;
}

namespace {
// Properties.Get wraps the value in a variant, which is unwrapped here. After a failed call the
// result is an invalid value, which the callers turn into an empty string.
QVariant property(QDBusConnection& bus, const Accessible& object, const QString& interface,
                  const QString& name) {
    QDBusMessage message = method(object, QStringLiteral("org.freedesktop.DBus.Properties"),
                                  QStringLiteral("Get"), {interface, name});
    return first_result(bus.call(message, QDBus::Block, kTimeoutMs)).value<QDBusVariant>().variant();
}
} // namespace

std::string AccessibilityClient::name(const Accessible& object) const {
    return connected_ ? property(*bus_, object, kAccessible, QStringLiteral("Name")).toString().toStdString()
                      : "";
}

std::string AccessibilityClient::description(const Accessible& object) const {
    return connected_
               ? property(*bus_, object, kAccessible, QStringLiteral("Description")).toString().toStdString()
               : "";
}

std::string AccessibilityClient::role(const Accessible& object) const {
    if (!connected_) {
        return {};
    }
    return first_result(bus_->call(method(object, kAccessible, QStringLiteral("GetRoleName")), QDBus::Block,
                                   kTimeoutMs))
        .toString()
        .toStdString();
}

bool AccessibilityClient::has_state(const Accessible& object, AccessibleState state) const {
    if (!connected_) {
        return false;
    }
    const QVariant result = first_result(
        bus_->call(method(object, kAccessible, QStringLiteral("GetState")), QDBus::Block, kTimeoutMs));
    QList<uint> words;
    // The array may arrive still packed as a QDBusArgument or already converted to a list, so both
    // forms are read. A failed call leaves the list empty.
    if (result.canConvert<QDBusArgument>()) {
        result.value<QDBusArgument>() >> words;
    } else {
        words = result.value<QList<uint>>();
    }
    const auto bit = static_cast<int>(state);
    // The state set is a bit field in 32-bit words. Showing is 25, so it is word 0, bit 25; a
    // state numbered 33 would be word 1, bit 1. The size check comes first, so a short or empty
    // reply reads as "not set".
    return words.size() > bit / 32 && (words[bit / 32] >> (bit % 32) & 1U) != 0;
}

std::string AccessibilityClient::text(const Accessible& object) const {
    if (!connected_) {
        return {};
    }
    const QString interface = QStringLiteral("org.a11y.atspi.Text");
    // The arguments are the start and end offsets; an end of -1 stands for the end of the text.
    return first_result(bus_->call(method(object, interface, QStringLiteral("GetText"), {0, -1}),
                                   QDBus::Block, kTimeoutMs))
        .toString()
        .toStdString();
}

// False covers a missing connection, a failed call and a refusal by the object alike.
bool AccessibilityClient::set_text(const Accessible& object, const std::string& text) const {
    if (!connected_) {
        return false;
    }
    const QString interface = QStringLiteral("org.a11y.atspi.EditableText");
    return first_result(bus_->call(method(object, interface, QStringLiteral("SetTextContents"), {q(text)}),
                                   QDBus::Block, kTimeoutMs))
        .toBool();
}

QRect AccessibilityClient::extents(const Accessible& object) const {
    if (!connected_) {
        return {};
    }
    const QString interface = QStringLiteral("org.a11y.atspi.Component");
    // Unsigned on purpose: the variant's type decides the D-Bus signature, and GetExtents takes
    // its coordinate type as an unsigned integer.
    constexpr uint kScreenCoordinates = 0;
    const QVariant result =
        first_result(bus_->call(method(object, interface, QStringLiteral("GetExtents"), {kScreenCoordinates}),
                                QDBus::Block, kTimeoutMs));
    if (!result.canConvert<QDBusArgument>()) {
        return {};
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Const matters here: it selects the reading form of beginStructure(), while the non-const
    // overload starts writing a structure.
    const QDBusArgument argument = result.value<QDBusArgument>();
    argument.beginStructure();
    argument >> x >> y >> width >> height;
    argument.endStructure();
    return {x, y, width, height};
}

bool AccessibilityClient::press(const Accessible& object) const {
    if (!connected_) {
        return false;
    }
    const QString interface = QStringLiteral("org.a11y.atspi.Action");
    // The argument is the index of the action, counted from 0. A failed call converts to false.
    return first_result(bus_->call(method(object, interface, QStringLiteral("DoAction"), {0}), QDBus::Block,
                                   kTimeoutMs))
        .toBool();
}

std::optional<Accessible>
AccessibilityClient::find(const Accessible& root, const std::function<bool(const Accessible&)>& match) const {
    // A child is tested before its own descendants, and the first match ends the search. The root
    // itself is not tested. Each level costs further blocking calls, so a narrow root keeps a
    // search quick.
    for (const Accessible& child : children(root)) {
        if (match(child)) {
            return child;
        }
        if (auto found = find(child, match)) {
            return found;
        }
    }
    return std::nullopt;
}

std::vector<Accessible>
AccessibilityClient::find_all(const Accessible& root,
                              const std::function<bool(const Accessible&)>& match) const {
    std::vector<Accessible> out;
    for (const Accessible& child : children(root)) {
        if (match(child)) {
            out.push_back(child);
        }
        // Descends below matching children as well, so nested matches are all returned, each
        // parent ahead of its descendants.
        for (Accessible& below : find_all(child, match)) {
            out.push_back(std::move(below));
        }
    }
    return out;
}

std::string AccessibilityClient::dump(const Accessible& root) const {
    std::string out;
    dump_into(root, 0, out);
    return out;
}

void AccessibilityClient::dump_into(const Accessible& object, int depth, std::string& out) const {
    // Two spaces per level: the root starts at the margin and a grandchild is indented by four.
    // Role and name are fetched by separate calls, so a program that is changing may show a mixed
    // state.
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + role(object) + " '" + name(object) + "'\n";
    for (const Accessible& child : children(object)) {
        dump_into(child, depth + 1, out);
    }
}

} // namespace sorvane::test
