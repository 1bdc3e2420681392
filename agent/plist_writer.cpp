/*
 * Turns a Json value into a libplist tree and lets the library print it as XML. build_node
 * recurses through objects and arrays and throws at the first value or text it cannot carry.
 * render_plist_xml catches that, so its caller gets either the whole text or an error, with no
 * partial output.
 */
#include "agent/plist_writer.h"

#include "shared/plist_node.h"
#include "shared/unicode_names.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace sorvane {
namespace {

// The tree is built with exceptions for what cannot be carried; render_plist_xml turns
// them into its error.

// XML 1.0 has no way to write most control characters, and a carriage return would
// come back as a line feed: such text cannot travel in a property list unchanged.
void require_xml_text(const std::string& text) {
    if (!is_valid_utf8(text)) {
        throw std::invalid_argument("property list text is not valid UTF-8: " + printable_utf8(text));
    }
    for (const unsigned char c : text) {
        // Bytes from 0x80 up belong to sequences already checked above. Zero bytes are refused
        // here too, which matters because the text is later passed on as a C string and would be
        // cut at the first one.
        if (c < 0x20 && c != '\t' && c != '\n') {
            throw std::invalid_argument("property list text holds a control character: " +
                                        printable_utf8(text));
        }
    }
}

PlistNode build_node(const Json& value) {
    switch (value.type()) {
    case Json::value_t::object: {
        PlistNode dict(plist_new_dict());
        std::vector<std::string> keys;
        for (const auto& item : value.items()) {
            require_xml_text(item.key());
            keys.push_back(item.key());
        }
        // Byte order of UTF-8 is code point order.
        std::sort(keys.begin(), keys.end());
        for (const auto& key : keys) {
            // plist_dict_set_item makes the dictionary the owner of the child, so the child is
            // released from its PlistNode; otherwise both would free it. The array case below
            // works the same way.
            plist_dict_set_item(static_cast<plist_t>(dict.get()), key.c_str(),
                                static_cast<plist_t>(build_node(value.at(key)).release()));
        }
        return dict;
    }
    case Json::value_t::array: {
        PlistNode array(plist_new_array());
        for (const auto& item : value) {
            plist_array_append_item(static_cast<plist_t>(array.get()),
                                    static_cast<plist_t>(build_node(item).release()));
        }
        return array;
    }
    case Json::value_t::string: {
        const auto& text = value.get_ref<const std::string&>();
        require_xml_text(text);
        return PlistNode(plist_new_string(text.c_str()));
    }
    case Json::value_t::boolean:
        return PlistNode(plist_new_bool(value.get<bool>() ? 1 : 0));
    case Json::value_t::number_unsigned:
        return PlistNode(plist_new_uint(value.get<uint64_t>()));
    // Json holds an int such as 5 as number_integer, so non-negative values join the unsigned
    // case. A negative one leaves the switch and is refused with the other unsupported kinds.
    case Json::value_t::number_integer:
        if (value.get<int64_t>() >= 0) {
            return PlistNode(plist_new_uint(static_cast<uint64_t>(value.get<int64_t>())));
        }
        break;
    default:
        break;
    }
    throw std::invalid_argument("unsupported property list value: " + value.dump());
}

} // namespace

std::optional<std::string> render_plist_xml(const Json& value, std::string* error) {
    PlistNode root;
    try {
        root = build_node(value);
    } catch (const std::invalid_argument& refused) {
        *error = refused.what();
        return std::nullopt;
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(root.get()), &xml, &length);
    // The pointer was set to null beforehand, so it is still null if libplist produced no text.
    if (xml == nullptr) {
        *error = "property list could not be rendered";
        return std::nullopt;
    }
    // Copied by length, then the buffer goes back to libplist, which allocated it.
    std::string text(xml, length);
    plist_to_xml_free(xml);
    return text;
}

} // namespace sorvane
