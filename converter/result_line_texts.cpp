/*
 * Builds the text for a converted, blocked or failed entry. Each builder passes its pieces to one
 * joining helper, and the directory forms differ from the file forms only by a folder mark.
 */
#include "converter/result_line_texts.h"

namespace sorvane::converter {
namespace {

std::string concat(std::initializer_list<std::string_view> parts) {
    size_t size = 0;
    for (auto part : parts) {
        size += part.size();
    }
    std::string out;
    // Reserving the summed size first lets the appends run without reallocating.
    out.reserve(size);
    for (auto part : parts) {
        out += part;
    }
    return out;
}

// Ends with an open parenthesis: the collision builders append the NFC name and the closing one.
constexpr std::string_view kTaken = "변환 대상 이름이 이미 존재함 (";

} // namespace

std::string directory_converted_line(std::string_view name, std::string_view nfc_name) {
    return concat({name, " → ", nfc_name, " (폴더)"});
}

std::string file_converted_line(std::string_view name, std::string_view nfc_name) {
    return concat({name, " → ", nfc_name});
}

std::string directory_collision_line(std::string_view name, std::string_view nfc_name) {
    return concat({name, " (폴더): ", kTaken, nfc_name, ")"});
}

std::string file_collision_line(std::string_view name, std::string_view nfc_name) {
    return concat({name, ": ", kTaken, nfc_name, ")"});
}

std::string directory_error_line(std::string_view name, std::string_view error) {
    return concat({name, " (폴더): ", error});
}

std::string file_error_line(std::string_view name, std::string_view error) {
    return concat({name, ": ", error});
}

} // namespace sorvane::converter
