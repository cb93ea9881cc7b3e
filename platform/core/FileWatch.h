#pragma once
// FileWatch: notices when any of a list of files changes on disk, by comparing each file's
// modification time and size (or its absence) with what they were at the last look. Polling
// rather than inotify: it works the same on every platform and costs one stat a file a look.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FileWatch {
public:
    // Watches these files from now on (their present state is the baseline). A missing file is
    // watched too: its appearing is a change.
    void Watch(std::vector<std::string> paths);
    // True when a file differs from the last look (written, replaced, created or removed); the
    // new state becomes the baseline.
    bool Changed();
    const std::vector<std::string>& Paths() const { return paths_; }

private:
    struct Stamp {
        int64_t modified = 0;
        uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> StampOf(const std::string& path);

    std::vector<std::string> paths_;
    std::vector<std::optional<Stamp>> stamps_;
};
