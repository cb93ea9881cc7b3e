#include "platform/services/FileSettingsStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/scene/Json.h"

namespace fs = std::filesystem;

FileSettingsStore::FileSettingsStore(std::string dataDir) : path_((fs::path(dataDir) / "settings.json").string()) {
    Load();
}

void FileSettingsStore::Load() {
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;
    std::ifstream in(path_, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string problem;
    std::map<std::string, int32_t, std::less<>> values;
    try {
        Json j = Json::parse(buffer.str());
        if (!j.is_object()) {
            problem = "it is not a JSON object";
        } else {
            for (auto it = j.begin(); it != j.end() && problem.empty(); ++it) {
                const Json& v = it.value();
                if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                    v.get<int64_t>() > std::numeric_limits<int32_t>::max()) {
                    problem = "\"" + it.key() + "\" is not a 32-bit integer";
                } else {
                    values[it.key()] = static_cast<int32_t>(v.get<int64_t>());
                }
            }
        }
    } catch (const Json::exception&) {
        problem = "it is not valid JSON";
    }
    if (problem.empty()) {
        values_ = std::move(values);
        return;
    }
    std::string aside = path_ + ".corrupt";
    fs::rename(path_, aside, ec);
    Log::Warning("settings: " + path_ + " is damaged (" + problem + "); kept it as " + aside +
                 " and started from empty settings");
}

std::optional<int32_t> FileSettingsStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void FileSettingsStore::SetInt(std::string_view key, int32_t value) {
    values_[std::string(key)] = value;
    if (!Save()) Log::Error("settings: could not write " + path_ + ": " + std::strerror(errno));
}

bool FileSettingsStore::Save() const {
    Json j = Json::object();
    for (const auto& [k, v] : values_) j[k] = v;
    std::string text = j.dump(2) + "\n";
    std::error_code ec;
    fs::create_directories(fs::path(path_).parent_path(), ec);
    std::string tmp = path_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) return false;
    return std::rename(tmp.c_str(), path_.c_str()) == 0;
}
