// An ordered list of result lines, kept as one text with the lines joined by ", "
// (the form the event block lists them in) and the start of each line. A run over a
// large tree makes one line per renamed entry; one allocation per line, and a copy
// of them all for the event block, would cost more than the renames themselves.
#pragma once

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::converter {

class ResultLines {
public:
    ResultLines() = default;
    ResultLines(std::initializer_list<std::string_view> lines);
    ResultLines(const ResultLines& other);
    ResultLines& operator=(const ResultLines& other);
    ResultLines(ResultLines&&) noexcept = default;
    ResultLines& operator=(ResultLines&&) noexcept = default;

    void push_back(std::string_view line);

    size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    std::string_view operator[](size_t index) const;
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }

    // All lines joined with ", ", without a copy.
    std::string_view joined() const { return {text_.get(), size_}; }

    std::vector<std::string> to_vector() const;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const ResultLines* lines, size_t index) : lines_(lines), index_(index) {}
        std::string_view operator*() const { return (*lines_)[index_]; }
        std::string_view operator[](difference_type n) const { return (*lines_)[index_ + n]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            auto old = *this;
            ++index_;
            return old;
        }
        const_iterator& operator--() {
            --index_;
            return *this;
        }
        const_iterator operator--(int) {
            auto old = *this;
            --index_;
            return old;
        }
        const_iterator& operator+=(difference_type n) {
            index_ += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n) {
            index_ -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const_iterator a, const_iterator b) { return a.index_ == b.index_; }
        friend auto operator<=>(const_iterator a, const_iterator b) { return a.index_ <=> b.index_; }

    private:
        const ResultLines* lines_ = nullptr;
        size_t index_ = 0;
    };

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    // Grown with realloc: a large buffer is then moved by the kernel, not copied.
    std::unique_ptr<char, Free> text_;
    size_t size_ = 0;
    size_t capacity_ = 0;
    std::vector<size_t> starts_;
};

} // namespace sorvane::converter
