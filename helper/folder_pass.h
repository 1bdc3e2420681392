// One pass of a folder thread over its watched folder: the initial pass when the
// thread starts, or one poll. It brings the folder's tree up to date, renames the NFD
// entries that have settled, and logs the renamed and failed lists with their event
// line. The two kinds build their lists on one path and differ only in what they say.
#pragma once

#include "helper/file_conversion.h"
#include "shared/log_protocol.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace sorvane {

class EntryMemory;
class HelperLog;
class WatchedFolder;
struct DirectoryNode;

class FolderPass {
public:
    enum class Kind {
        Initial, // every NFD entry, renamed when older than kInitialPassMinAge
        Poll,    // the entries of the directories that changed, renamed once stable
    };

    FolderPass(Kind kind, WatchedFolder& watched, EntryMemory& memory, HelperLog& log);
    FolderPass(const FolderPass&) = delete;
    FolderPass& operator=(const FolderPass&) = delete;

    // Takes the folder's pass lock for the whole pass.
    void run();

private:
    // Whether the folder is there to be passed over; says once that it is missing,
    // back, or unreadable.
    bool folder_ready();
    // Brings the folder's tree up to date and logs what the update has to say.
    void update_tree();
    void take_entry(DirectoryNode& node, size_t index, int directory_fd, const std::string& directory);
    void list_failure(const std::string& filename, const ConversionResult& result);
    // Notes a rename in the tree and tells the change source to expect it.
    void note_rename(DirectoryNode& node, size_t index, const std::string& from, const std::string& to);
    // The lists and the event line of the pass.
    void report();
    // Brings the records of the directories renamed in up to date.
    void refresh_tree();

    Kind kind_;
    WatchedFolder& watched_;
    EntryMemory& memory_;
    HelperLog& log_;
    uint32_t look_ = 0;
    SummaryMessages renamed_ = SummaryMessages::renamed();
    // A poll lists every failure it reports; the initial pass logs each on its own
    // line and only counts them here.
    SummaryMessages failed_ = SummaryMessages::rename_failed();
    size_t failed_count_ = 0;
    std::string first_failed_;
    std::vector<DirectoryNode*> renamed_in_;
    // Entry paths met, for what the entry memory may forget after the pass.
    std::unordered_set<std::string> met_;
};

} // namespace sorvane
