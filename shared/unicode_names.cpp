/*
 * Converts file names to NFC or NFD with ICU, tests which form they are in, and renders raw bytes
 * as readable text. The conversions and the form tests share two normalizers, built on first use
 * and wrapped in a filter that leaves some code point ranges alone. A name that is not valid UTF-8
 * comes back unchanged from a conversion and counts as normalized in a form test. The Hangul tests
 * walk the bytes with ICU's decoder, and is_hangul_nfd combines them with both form tests.
 */
#include "shared/unicode_names.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uniset.h>
#include <unicode/utf8.h>

namespace sorvane {
namespace {

bool is_ascii(std::string_view text) {
    for (unsigned char c : text) {
        if (c >= 0x80) {
            return false;
        }
    }
    return true;
}

// The characters macOS's file system leaves as they are when it decomposes a name
// (the HFS Plus variant of NFD): general punctuation up to the CJK radicals, the CJK
// compatibility ideographs and their supplement. Normalising only outside them keeps
// KS X 1001's pronunciation variants of Hanja (U+F900-U+FA0B), which Korean input
// methods write, and so their code page codes and their distinctness.
const icu::UnicodeSet& normalised_characters() {
    static const icu::UnicodeSet* set = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto* made = new icu::UnicodeSet(
            icu::UnicodeString(u"[^\\u2000-\\u2FFF\\uF900-\\uFAFF\\U0002F800-\\U0002FAFF]"), status);
        // FilteredNormalizer2 keeps a reference to the set, not a copy, so the set must stay
        // unchanged and outlive both normalizers: it is frozen and stays allocated.
        made->freeze();
        return made;
    }();
    return *set;
}

const icu::Normalizer2* filtered(const icu::Normalizer2* full) {
    // A null instance is passed on: normalize then returns names as they are, and normalized
    // answers true.
    if (full == nullptr) {
        return nullptr;
    }
    return new icu::FilteredNormalizer2(*full, normalised_characters());
}

const icu::Normalizer2* nfc_instance() {
    static const icu::Normalizer2* instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        return filtered(icu::Normalizer2::getNFCInstance(status));
    }();
    return instance;
}

const icu::Normalizer2* nfd_instance() {
    static const icu::Normalizer2* instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        return filtered(icu::Normalizer2::getNFDInstance(status));
    }();
    return instance;
}

std::string normalize(const icu::Normalizer2* normalizer, std::string_view name) {
    // ASCII text is the same in both forms, so the cheap scan comes first and spares such names
    // the decoder and a normalizer run.
    if (normalizer == nullptr || is_ascii(name) || !is_valid_utf8(name)) {
        return std::string(name);
    }
    std::string out;
    // Only a first guess: NFD turns the three bytes of U+AC00 into U+1100 U+1161, six bytes, so
    // the string may still have to grow.
    out.reserve(name.size() + name.size() / 2);
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode status = U_ZERO_ERROR;
    normalizer->normalizeUTF8(0, icu::StringPiece(name.data(), static_cast<int32_t>(name.size())), sink,
                              nullptr, status);
    if (U_FAILURE(status)) {
        return std::string(name);
    }
    return out;
}

bool normalized(const icu::Normalizer2* normalizer, std::string_view name) {
    if (is_ascii(name) || normalizer == nullptr) {
        return true;
    }
    UErrorCode status = U_ZERO_ERROR;
    const bool result = normalizer->isNormalizedUTF8(
        icu::StringPiece(name.data(), static_cast<int32_t>(name.size())), status);
    // Undecodable names are treated as already final. Checked only for names ICU
    // would change, so most names are scanned once.
    return U_FAILURE(status) || result || !is_valid_utf8(name);
}

bool is_hangul_code_point(UChar32 c) {
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
           (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF) || (c >= 0xFFA0 && c <= 0xFFDC);
}

} // namespace

bool is_valid_utf8(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    // ICU indexes with 32-bit integers. A text of 2^32 + 5 bytes would be cut to length 5 and only
    // its start checked; comparing the sizes refuses it.
    if (static_cast<size_t>(length) != text.size()) {
        return false;
    }
    int32_t i = 0;
    while (i < length) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

std::string to_nfc(std::string_view name) {
    return normalize(nfc_instance(), name);
}
std::string to_nfd(std::string_view name) {
    return normalize(nfd_instance(), name);
}
bool is_nfc(std::string_view name) {
    return normalized(nfc_instance(), name);
}
bool is_nfd(std::string_view name) {
    return normalized(nfd_instance(), name);
}

bool contains_hangul(std::string_view name) {
    const auto* s = reinterpret_cast<const uint8_t*>(name.data());
    const auto length = static_cast<int32_t>(name.size());
    int32_t i = 0;
    while (i < length) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(s, i, length, c);
        // Malformed bytes give a negative value and are passed over, so a name that is partly
        // undecodable can still be found to hold Hangul.
        if (c >= 0 && is_hangul_code_point(c)) {
            return true;
        }
    }
    return false;
}

bool is_hangul_nfd(std::string_view name) {
    if (is_ascii(name) || !is_valid_utf8(name) || !contains_hangul(name)) {
        return false;
    }
    // U+1100 U+1161 passes, as its NFC form is U+AC00. U+AC00 itself fails is_nfd, and a lone
    // U+3131 fails the second test because it is the same in both forms.
    return is_nfd(name) && !is_nfc(name);
}

} // namespace sorvane

namespace sorvane {

std::string printable_utf8(std::string_view text) {
    if (is_valid_utf8(text)) {
        return std::string(text);
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    std::string out;
    out.reserve(text.size() + 16);
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c >= 0) {
            out.append(text.data() + start, static_cast<size_t>(i - start));
        } else {
            out += "\\x";
            out += kHex[s[start] >> 4];
            out += kHex[s[start] & 0x0F];
            // The decoder may have stepped over several bytes of a broken sequence. Going back to
            // the byte after the first gives each one its own look: E2 82 41 becomes "\xE2\x82A",
            // with the valid "A" kept.
            i = start + 1;
        }
    }
    return out;
}

std::string hex_bytes(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        // char may be signed, and a byte such as 0xE2 would then shift to a negative index. As
        // unsigned it gives 14 and 2, so "e2".
        const auto byte = static_cast<unsigned char>(c);
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
    }
    return out;
}

} // namespace sorvane
