// Splits one fuzz input into the values a target needs, the way libFuzzer's own data
// provider does (texts from the front, numbers from the back), so that plain text
// inputs read as one text. Written here so the ordinary build needs no clang headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane::fuzz {

class InputBytes {
public:
    InputBytes(const std::uint8_t* data, std::size_t size)
        : bytes_(reinterpret_cast<const char*>(data), size) {}

    std::size_t remaining() const { return bytes_.size(); }

    // Up to `max` bytes: the text ends at a backslash followed by anything but a second
    // backslash (a doubled backslash stands for one).
    std::string take_text(std::size_t max) {
        std::string text;
        std::size_t i = 0;
        for (; i < bytes_.size() && text.size() < max; ++i) {
            char c = bytes_[i];
            if (c == '\\' && i + 1 < bytes_.size()) {
                ++i;
                if (bytes_[i] != '\\') {
                    ++i;
                    break;
                }
            }
            text += c;
        }
        bytes_.remove_prefix(i);
        return text;
    }

    std::string take_rest() {
        std::string text(bytes_);
        bytes_ = {};
        return text;
    }

    // A number in [min, max] made of bytes from the back.
    std::uint64_t take_number(std::uint64_t min, std::uint64_t max) {
        const std::uint64_t range = max - min;
        std::uint64_t value = 0;
        for (std::uint64_t seen = 0; seen < range && !bytes_.empty(); seen = (seen << 8) | 0xFF) {
            value = (value << 8) | static_cast<std::uint8_t>(bytes_.back());
            bytes_.remove_suffix(1);
        }
        return range == UINT64_MAX ? min + value : min + value % (range + 1);
    }

    bool take_bool() { return (take_number(0, 255) & 1) != 0; }

private:
    std::string_view bytes_;
};

} // namespace sorvane::fuzz
