/*
 * Detects changes by polling: Watch records one stamp per path, and Changed compares new stamps
 * with them by index.
 */
#include "platform/core/FileWatch.h"

#include <filesystem>

namespace fs = std::filesystem;

void FileWatch::Watch(std::vector<std::string> paths) {
    paths_ = std::move(paths);
    stamps_.clear();
    for (const std::string& p : paths_) stamps_.push_back(StampOf(p));
}

bool FileWatch::Changed() {
    bool changed = false;
    for (size_t i = 0; i < paths_.size(); ++i) {
        std::optional<Stamp> now = StampOf(paths_[i]);
        if (now != stamps_[i]) changed = true;
        // Every stamp is refreshed with no early exit, so two files changed together are reported
        // once.
        stamps_[i] = now;
    }
    return changed;
}

std::optional<FileWatch::Stamp> FileWatch::StampOf(const std::string& path) {
    std::error_code ec;
    const fs::file_time_type modified = fs::last_write_time(path, ec);
    // Any error counts as absence, including a file that vanishes between the two queries.
    if (ec) return std::nullopt;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return Stamp{static_cast<int64_t>(modified.time_since_epoch().count()), size};
}
