#pragma once
// DataFolder: the settings and analytics folder, shared by the services that write there. A
// folder that can't be written (read-only, full, missing and not creatable) costs the player
// one error line for the session however many writes fail, and the game plays on: settings
// stay in memory and are written whole at the next change that succeeds.
#include <string>
#include <string_view>

class DataFolder {
public:
    explicit DataFolder(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }
    std::string File(std::string_view name) const;

    // Creates the folder when it is missing (it may vanish while the game runs); false with
    // errno set when it can't be made.
    bool Prepare() const;
    // A write of `file` failed with the system error `error`: the first failure of the session
    // is logged, later ones only counted.
    void WriteFailed(std::string_view file, int error);
    int FailedWrites() const { return failedWrites_; }

private:
    std::string path_;
    int failedWrites_ = 0;
};
