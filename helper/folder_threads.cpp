/*
 * Runs a detached thread per start() and tells each through should_continue() whether its
 * generation is still the folder's current one.
 */
#include "helper/folder_threads.h"

#include <thread>

namespace sorvane {

FolderThreads::FolderThreads(Body body) : body_(std::move(body)) {}

bool FolderThreads::begin() {
    std::lock_guard guard(lock_);
    if (running_) {
        return false;
    }
    running_ = true;
    return true;
}

void FolderThreads::end() {
    std::lock_guard guard(lock_);
    running_ = false;
    // Cleared so that a later begin() does not let threads from before go on.
    generations_.clear();
}

bool FolderThreads::running() {
    std::lock_guard guard(lock_);
    return running_;
}

void FolderThreads::start(const std::string& folder_path) {
    uint64_t generation;
    {
        std::lock_guard guard(lock_);
        // After stop() and start() a folder goes from generation 1 to 2, so the old thread, still
        // holding 1, is told to end.
        generation = next_generation_++;
        generations_[folder_path] = generation;
    }
    std::thread([this, folder_path, generation] {
        body_(folder_path, [&] { return should_continue(folder_path, generation); });
    }).detach();
}

void FolderThreads::stop(const std::string& folder_path) {
    std::lock_guard guard(lock_);
    generations_.erase(folder_path);
}

bool FolderThreads::should_continue(const std::string& folder_path, uint64_t generation) {
    std::lock_guard guard(lock_);
    auto found = generations_.find(folder_path);
    return running_ && found != generations_.end() && found->second == generation;
}

} // namespace sorvane
