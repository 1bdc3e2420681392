// The helper's standard output as a stream that stays bounded: under the launch
// agent it is a file that nothing else rotates, so once it passes the central log's
// size cap its oldest lines are cut away, the same way. Safe to use from every thread
// (each write goes out whole, under a lock); a pipe or a terminal is written as is.
#pragma once

#include <mutex>
#include <streambuf>

namespace sorvane {

class BoundedOutput : public std::streambuf {
public:
    explicit BoundedOutput(int fd);

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int_type overflow(int_type c) override;

private:
    void cut_if_too_large();

    int fd_;
    std::mutex lock_;
};

} // namespace sorvane
