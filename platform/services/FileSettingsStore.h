#pragma once
// Settings in `settings.json` of the data folder: a JSON object of signed 32-bit integers by key.
//
// Every change rewrites the file atomically: a fresh temporary file, written and flushed to
// disk, renamed over the old one, and the folder flushed, so a crash at any moment leaves the
// old file or the new one, complete. A failed write removes its temporary file and is reported
// once through the data folder; the values stay in memory and the next change writes them all.
//
// A file that can't be read as such an object (damaged, too large, not a regular file) is kept
// aside as `settings.json.corrupt` (later ones as `.corrupt.1`, `.corrupt.2`, ...: a kept copy
// is never overwritten), one warning is logged, and the store starts empty.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/services/DataFolder.h"
#include "platform/services/ISettingsStore.h"

class FileSettingsStore final : public ISettingsStore {
public:
    explicit FileSettingsStore(DataFolder& folder);

    std::optional<int32_t> Find(std::string_view key) const override;
    void SetInt(std::string_view key, int32_t value) override;

    const std::string& Path() const { return path_; }

    // Called after each step of a write ("opened", "written", "synced", "closed", "renamed",
    // "folder synced"): lets a test stop the program at every step.
    std::function<void(std::string_view step)> onWriteStep;

private:
    void Load();
    // Moves the damaged file to the first free `.corrupt` name; that name, or empty with `why`.
    std::string KeepAside(std::string& why);
    bool Save();
    void Step(std::string_view step) {
        if (onWriteStep) onWriteStep(step);
    }

    DataFolder& folder_;
    std::string path_;
    std::map<std::string, int32_t, std::less<>> values_;
};
