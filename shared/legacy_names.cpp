#include "shared/legacy_names.h"

#include "shared/unicode_names.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/unistr.h>

#include <memory>

namespace sorvane {
namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

bool has_hangul_syllable(const icu::UnicodeString& text) {
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t c = text.charAt(i);
        if (c >= 0xAC00 && c <= 0xD7A3) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<std::string> legacy_cp949_name(std::string_view bytes) {
    if (bytes.empty() || is_valid_utf8(bytes)) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    // A converter per call: ICU's converters keep state and are not shared between
    // threads, and opening one from ICU's cache costs microseconds.
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open("windows-949", &status));
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // Stop at the first byte sequence CP949 does not define rather than substituting.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    icu::UnicodeString decoded;
    const auto capacity = static_cast<int32_t>(bytes.size()) + 1;
    char16_t* buffer = decoded.getBuffer(capacity);
    const int32_t length = ucnv_toUChars(converter.get(), buffer, capacity, bytes.data(),
                                         static_cast<int32_t>(bytes.size()), &status);
    decoded.releaseBuffer(U_SUCCESS(status) ? length : 0);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || !has_hangul_syllable(decoded)) {
        return std::nullopt;
    }
    std::string utf8;
    decoded.toUTF8String(utf8);
    // Control characters and separators decode as themselves; a name holding "/" or NUL
    // cannot come from a directory listing.
    return to_nfc(utf8);
}

} // namespace sorvane
