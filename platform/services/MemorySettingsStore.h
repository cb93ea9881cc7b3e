#pragma once
#include <map>

#include "platform/services/ISettingsStore.h"

// Settings kept in memory only (tests, and a fallback when no data folder can be used).
class MemorySettingsStore final : public ISettingsStore {
public:
    std::optional<int32_t> Find(std::string_view key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    void SetInt(std::string_view key, int32_t value) override { values_[std::string(key)] = value; }

private:
    std::map<std::string, int32_t, std::less<>> values_;
};
