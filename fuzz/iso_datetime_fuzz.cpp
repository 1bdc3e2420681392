// The ISO 8601 reader on arbitrary text: whatever it accepts, the stored form of that
// moment reads back as the same moment.
#include "app/update_rules/iso_datetime.h"
#include "fuzz/fuzz_check.h"

namespace {
using sorvane::fuzz::check;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = sorvane::parse_iso_datetime(text);
    if (!parsed) {
        return 0;
    }
    const std::string stored = sorvane::format_iso_utc(*parsed);
    check(stored.size() >= 25 && stored.ends_with("+00:00") && stored[10] == 'T', "the stored form");
    check(sorvane::parse_iso_datetime(stored) == parsed, "the stored form reads back as the same moment");
    return 0;
}
