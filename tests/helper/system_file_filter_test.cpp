/*
 * Runs the name filter over a table of names: exact names, endings and beginnings that it must
 * exclude, beside near misses it must let through, such as a.python or an upper-case .PY; a
 * failing row prints its name.
 */
#include "helper/system_file_filter.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(SystemFileFilter, DecidesByExactNameSuffixAndPrefix) {
    const struct {
        const char* name;
        bool excluded;
    } cases[] = {
        {".DS_Store", true}, {".localized", true},  {"sorvane.log", true}, {"mirevo.log", true},
        {"script.py", true}, {"cache.pyc", true},   {"로그.log", true},    {"임시.tmp", true},
        {".hidden", true},   {"~$문서.xlsx", true}, {"문서.PY", false},    {"문서.txt", false},
        {"a.python", false}, {"~문서", false},      {"$문서", false},      {"Foo.app", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_system_file(c.name), c.excluded) << c.name;
    }
}

} // namespace
} // namespace sorvane
