// The property-list text: Apple's XML form, sorted keys, escaped text, refused values.
#include "agent/plist_writer.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

// A refused value is reported here with the writer's own message, but the test goes on with an
// empty string, so the caller's text checks fail too and no empty optional is read.
std::string rendered(const Json& value) {
    std::string error;
    const std::optional<std::string> xml = render_plist_xml(value, &error);
    EXPECT_TRUE(xml) << error;
    return xml.value_or("");
}

TEST(PlistWriter, WritesAppleXmlWithSortedKeysAtEveryLevel) {
    Json value = Json::object();
    // Keys go in unsorted on both levels, Zeta before Alpha and b before a, while the array must
    // keep its given order.
    value["Zeta"] = Json::array({"a", 7});
    value["Alpha"] = Json{{"b", true}, {"a", false}};
    value["Mid"] = 5;
    // The whole document is compared, so indentation counts: the root dict has no tab, and its
    // keys have one.
    EXPECT_EQ(rendered(value), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                               "<plist version=\"1.0\">\n"
                               "<dict>\n"
                               "\t<key>Alpha</key>\n"
                               "\t<dict>\n"
                               "\t\t<key>a</key>\n"
                               "\t\t<false/>\n"
                               "\t\t<key>b</key>\n"
                               "\t\t<true/>\n"
                               "\t</dict>\n"
                               "\t<key>Mid</key>\n"
                               "\t<integer>5</integer>\n"
                               "\t<key>Zeta</key>\n"
                               "\t<array>\n"
                               "\t\t<string>a</string>\n"
                               "\t\t<integer>7</integer>\n"
                               "\t</array>\n"
                               "</dict>\n"
                               "</plist>\n");
}

TEST(PlistWriter, EscapesTextAndKeepsUnicodeAsItIs) {
    Json value = Json::object();
    value["Path"] = "/Users/김 & <Kim>/Library";
    value["a<b"] = "x";
    const std::string xml = rendered(value);
    EXPECT_NE(xml.find("<string>/Users/김 &amp; &lt;Kim&gt;/Library</string>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<key>a&lt;b</key>"), std::string::npos) << xml;
}

TEST(PlistWriter, OrdersKeysByCodePoint) {
    Json value = Json::object();
    // The code points are B U+0042, a U+0061, b U+0062, é U+00E9 and 한 U+D55C; a dictionary order
    // would put a before B.
    for (const char* key : {"한", "b", "B", "é", "a"}) {
        value[key] = 1;
    }
    const std::string xml = rendered(value);
    // Zero works as a start for the strict comparison because the XML declaration comes before the
    // first key.
    size_t last = 0;
    for (const char* key : {"B", "a", "b", "é", "한"}) {
        const size_t at = xml.find(std::string("<key>") + key + "</key>");
        // Must stop the test: npos is the largest size_t and would pass the order check below.
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last) << key;
        last = at;
    }
}

TEST(PlistWriter, RefusesWhatAPropertyListCannotCarry) {
    // The explicit length 5 keeps the NUL and the x after it; a plain literal would end at "nul".
    for (const Json& bad :
         {Json{{"k", "bad\xff"}}, Json{{"k", std::string("nul\0x", 5)}}, Json{{"k", "cr\r"}},
          Json{{"bad\x01", 1}}, Json{{"k", 1.5}}, Json{{"k", nullptr}}, Json{{"k", -1}}}) {
        std::string error;
        // The replace handler matters for the \xff case, where a default dump would throw while
        // the failure message is being built.
        EXPECT_FALSE(render_plist_xml(bad, &error))
            << bad.dump(-1, ' ', false, Json::error_handler_t::replace);
        EXPECT_FALSE(error.empty());
    }
    // Tab and newline are the control characters that must still pass, unlike the carriage return
    // above.
    EXPECT_NE(rendered(Json{{"k", "tab\tand\nline"}}), "");
}

} // namespace
} // namespace sorvane
