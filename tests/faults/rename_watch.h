// Counts the renames made below a folder while they happen (inotify), so that a test
// can stop a program after a chosen number of them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace sorvane::test {

class RenameWatch {
public:
    // Watches the folder and every folder below it.
    explicit RenameWatch(const std::string& root);
    ~RenameWatch();
    RenameWatch(const RenameWatch&) = delete;
    RenameWatch& operator=(const RenameWatch&) = delete;

    // Waits until `count` renames have been seen; false when `timeout` passed first.
    bool wait_for(int count, std::chrono::milliseconds timeout);

private:
    void add_folders(const std::string& folder);
    void read_events();

    int fd_ = -1;
    std::mutex lock_;
    std::condition_variable changed_;
    int renames_ = 0;
    bool stop_ = false;
    std::thread reader_;
};

} // namespace sorvane::test
