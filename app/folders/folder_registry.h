// The watched folder list without its widgets: the list as stored, adding a folder
// (guide, chooser, refusal of dangerous places and of version-control work trees,
// access warm-up, count of names still in NFD) and removing one, each with the agent
// restart that keeps a running helper in step, and opening a listed folder in the file
// manager.
#pragma once

#include "app/base/worker_thread.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sorvane {

class FolderChangeFollower;
class ConfigManager;
class FolderOpener;
class UserPrompts;

// A watched folder and whether it is a directory now (its row then shows it as missing).
struct FolderState {
    std::string folder;
    bool missing = false;
};

class FolderRegistry : public QObject {
    Q_OBJECT
public:
    FolderRegistry(std::string home, ConfigManager& config, FolderOpener& opener,
                   FolderChangeFollower& conversion, UserPrompts& prompts, QObject* parent = nullptr);

    // The list as last read from the configuration.
    const std::vector<std::string>& folders() const { return folders_; }
    // The list, each folder looked at now.
    std::vector<FolderState> folder_states() const;

    // Reads the list again and tells the window (foldersChanged).
    void reload();
    // "폴더 추가": the whole flow, ending in a box.
    void add();
    // "폴더 제거" of the selected folder (nothing selected: a warning).
    void remove(const std::optional<std::string>& selected);
    // "Finder에서 열기" of the selected folder.
    void open(const std::optional<std::string>& selected);

signals:
    void foldersChanged();
    // "Finder에서 열기" found the folder there: a row shown as missing is present again
    // (when it is gone, the list is read again instead).
    void folderPresent(const std::string& folder);

private:
    // What the look at a new folder found.
    struct FolderCheck {
        bool access_ok = true;
        std::size_t non_nfc = 0; // names that are not NFC
    };

    bool guide_accepted();
    // Looks at the new folder on a worker thread behind a busy note; nothing when the user
    // cancelled it.
    std::optional<FolderCheck> check_new_folder(const std::string& folder);
    void report_added(const QString& shown, std::size_t non_nfc);

    const std::string home_;
    ConfigManager& config_;
    FolderOpener& opener_;
    FolderChangeFollower& conversion_;
    UserPrompts& prompts_;
    std::vector<std::string> folders_;
    // One thread per look at a new folder, kept until its look ends: one the user gave
    // up on runs out beside the next. Joined when the registry goes.
    std::vector<std::unique_ptr<WorkerThread>> checks_;
};

} // namespace sorvane
