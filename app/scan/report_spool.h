// A part of a report kept aside until the lines before it can be written: the scan's
// reports start with counts that are known only at the end of the walk. The text goes
// to an anonymous temporary file, so memory stays bounded whatever the report's size;
// where no temporary file can be made it stays in memory.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace sorvane {

class ReportSpool {
public:
    ReportSpool();
    ~ReportSpool();
    ReportSpool(const ReportSpool&) = delete;
    ReportSpool& operator=(const ReportSpool&) = delete;

    void append(std::string_view text);
    bool empty() const { return size_ == 0; }

    // Writes everything appended, in order. False when the temporary file failed (it
    // could not be written or read back); `out` says for itself when it failed.
    bool copy_to(std::ostream& out);

private:
    void flush();

    int fd_ = -1;
    std::string buffer_;
    std::uint64_t size_ = 0;
    bool failed_ = false;
};

} // namespace sorvane
