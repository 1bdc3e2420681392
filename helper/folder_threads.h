// The helper's folder threads: one detached thread per watched folder, told apart by
// generation, so that a folder removed and added again gets a new thread while the old
// one ends after its pause. Threads are never joined: what they work on outlives them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace sorvane {

class FolderThreads {
public:
    // What a folder's thread does; it goes on while `keep_going` says so.
    using Body = std::function<void(const std::string& folder_path, const std::function<bool()>& keep_going)>;

    explicit FolderThreads(Body body);
    FolderThreads(const FolderThreads&) = delete;
    FolderThreads& operator=(const FolderThreads&) = delete;

    // Lets threads run; false when they already may.
    bool begin();
    // Every thread ends after its pause.
    void end();
    bool running();
    // A thread for the folder, in place of any it had.
    void start(const std::string& folder_path);
    // The folder's thread ends after its pause.
    void stop(const std::string& folder_path);

private:
    bool should_continue(const std::string& folder_path, uint64_t generation);

    Body body_;
    std::mutex lock_; // guards the members below; a leaf
    bool running_ = false;
    std::map<std::string, uint64_t> generations_; // folder path -> its thread's generation
    uint64_t next_generation_ = 1;
};

} // namespace sorvane
