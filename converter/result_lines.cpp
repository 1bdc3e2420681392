/*
 * Keeps lines back to back in one malloc'ed buffer beside a list of start offsets. Appending
 * records a start, and reading derives a line's end from the next start, so both sides must agree
 * on the two-byte separator.
 */
#include "converter/result_lines.h"

#include <cstring>
#include <new>

namespace sorvane::converter {

ResultLines::ResultLines(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) {
        push_back(line);
    }
}

ResultLines::ResultLines(const ResultLines& other) {
    *this = other;
}

ResultLines& ResultLines::operator=(const ResultLines& other) {
    if (this != &other) {
        // Built aside and moved in last, so a failed allocation leaves the target unchanged.
        ResultLines copy;
        copy.starts_ = other.starts_;
        if (other.size_ > 0) {
            copy.text_.reset(static_cast<char*>(std::malloc(other.size_)));
            if (!copy.text_) {
                throw std::bad_alloc();
            }
            std::memcpy(copy.text_.get(), other.text_.get(), other.size_);
            copy.size_ = copy.capacity_ = other.size_;
        }
        *this = std::move(copy);
    }
    return *this;
}

void ResultLines::push_back(std::string_view line) {
    // Tests the line count, not the bytes, so an empty first line is still followed by a
    // separator.
    const size_t separator = empty() ? 0 : 2;
    const size_t needed = size_ + separator + line.size();
    if (needed > capacity_) {
        size_t capacity = capacity_ == 0 ? 4096 : capacity_ * 2;
        while (capacity < needed) {
            capacity *= 2;
        }
        char* grown = static_cast<char*>(std::realloc(text_.get(), capacity));
        if (grown == nullptr) {
            throw std::bad_alloc();
        }
        // realloc has already disposed of the old block, so the pointer is dropped without freeing
        // it again.
        text_.release();
        text_.reset(grown);
        capacity_ = capacity;
    }
    starts_.push_back(size_ + separator);
    if (separator != 0) {
        std::memcpy(text_.get() + size_, ", ", 2);
    }
    if (!line.empty()) {
        std::memcpy(text_.get() + size_ + separator, line.data(), line.size());
    }
    size_ = needed;
}

std::string_view ResultLines::operator[](size_t index) const {
    const size_t start = starts_[index];
    const size_t end = index + 1 < starts_.size() ? starts_[index + 1] - 2 : size_;
    return {text_.get() + start, end - start};
}

std::vector<std::string> ResultLines::to_vector() const {
    return std::vector<std::string>(begin(), end());
}

} // namespace sorvane::converter
