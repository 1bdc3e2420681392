// A fresh temporary folder used as HOME; removed again when the object goes away.
#pragma once

#include <optional>
#include <string>

namespace sorvane::test {

class TempHome {
public:
    TempHome();  // creates the folder and points HOME at it
    ~TempHome(); // restores the previous HOME and removes the folder
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& path() const { return path_; }
    // <home>/Library/Application Support/Sorvane
    std::string config_dir() const;
    std::string log_path() const;
    std::string config_path() const;
    // A new folder below the home (created with parents).
    std::string make_dir(const std::string& relative) const;

private:
    std::string path_;
    std::string previous_home_;
    std::optional<std::string> previous_config_home_;
    bool had_home_ = false;
};

// A fresh temporary directory (not HOME), removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace sorvane::test
