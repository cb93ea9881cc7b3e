#pragma once
// The persistent key-value settings store: signed 32-bit integers by key. The game keeps the
// next level number in it. Another platform supplies its own implementation.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    virtual std::optional<int32_t> Find(std::string_view key) const = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;

    // An absent key reads as `fallback`.
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const { return Find(key).value_or(fallback); }
    bool HasKey(std::string_view key) const { return Find(key).has_value(); }
};
