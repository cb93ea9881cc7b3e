#pragma once
// Settings in `settings.json` of the data folder: a JSON object of integers by key.
//
// Every change rewrites the file atomically (temporary file, flush to disk, rename over the old
// one), so a crash never leaves it half-written. A file that can't be read as such an object is
// kept aside as `settings.json.corrupt`, one warning is logged, and the store starts empty.
#include <map>
#include <string>

#include "platform/services/ISettingsStore.h"

class FileSettingsStore final : public ISettingsStore {
public:
    explicit FileSettingsStore(std::string dataDir);

    std::optional<int32_t> Find(std::string_view key) const override;
    void SetInt(std::string_view key, int32_t value) override;

    const std::string& Path() const { return path_; }

private:
    void Load();
    bool Save() const;

    std::string path_;
    std::map<std::string, int32_t, std::less<>> values_;
};
