/*
 * Keeps integer settings in a map that is loaded once at construction and written out whole on
 * every change. Loading parses into a separate map and adopts it only when the entire file is
 * valid; otherwise the file is renamed aside and the store's map stays empty. Saving goes through
 * a temporary file, and a step that fails leaves its errno for SetInt to hand to the data folder.
 * Lookups read the map and don't touch the disk.
 */
#include "platform/services/FileSettingsStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/FileIo.h"
#include "platform/core/FileLimits.h"
#include "platform/core/Log.h"
#include "platform/scene/JsonReader.h"

namespace {

// Renames without replacing an existing file: false with errno EEXIST when `to` is taken.
bool RenameNoReplace(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;  // else the file system can't: check first
#endif
    struct stat st {};
    // lstat looks at the link itself, so even a dangling symbolic link counts as a taken name.
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// What is wrong with the settings text, or empty when it is an object of 32-bit integers.
std::string ReadValues(const std::string& text, std::map<std::string, int32_t, std::less<>>& values) {
    Json j;
    if (auto error = JsonReader::Parse(text, j)) return "it is not valid JSON: " + error->message;
    if (!j.is_object()) return "it is not a JSON object";
    for (auto it = j.begin(); it != j.end(); ++it) {
        const Json& v = it.value();
        // Unsigned numbers are compared as uint64_t, because a huge one read as int64_t could turn
        // negative and pass the check. 2147483647 fits and 2147483648 does not.
        bool fits = v.is_number_integer() &&
                    (v.is_number_unsigned() ? v.get<uint64_t>() <= std::numeric_limits<int32_t>::max()
                                            : v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                                  v.get<int64_t>() <= std::numeric_limits<int32_t>::max());
        if (!fits) return "\"" + it.key() + "\" is not a 32-bit integer";
        values[it.key()] = static_cast<int32_t>(v.get<int64_t>());
    }
    return {};
}

}  // namespace

FileSettingsStore::FileSettingsStore(DataFolder& folder) : folder_(folder), path_(folder.File("settings.json")) {
    Load();
}

void FileSettingsStore::Load() {
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0 && errno == ENOENT) return;  // the first run
    std::string problem;
    std::map<std::string, int32_t, std::less<>> values;
    if (std::optional<std::string> text = ReadRegularFile(path_, FileLimits::kSettingsBytes, problem)) {
        problem = ReadValues(*text, values);
    }
    // An empty `problem` is the sole sign of success, so a failed read has to set it. After a bad
    // entry the partly filled local map is dropped.
    if (problem.empty()) {
        values_ = std::move(values);
        return;
    }
    std::string why;
    std::string aside = KeepAside(why);
    if (!aside.empty()) {
        Log::Warning("settings: " + path_ + " is damaged (" + problem + "); kept it as " + aside +
                     " and started from empty settings");
    } else {
        Log::Warning("settings: " + path_ + " is damaged (" + problem + ") and could not be kept aside (" + why +
                     "); started from empty settings");
    }
}

std::string FileSettingsStore::KeepAside(std::string& why) {
    constexpr int kMaxKept = 1000;
    // n = 0 tries plain .corrupt, n = 1 tries .corrupt.1, and so on up to .corrupt.999. Only
    // EEXIST moves on to the next number; another error ends the search.
    for (int n = 0; n < kMaxKept; ++n) {
        std::string aside = path_ + ".corrupt";
        if (n > 0) aside += '.' + std::to_string(n);
        if (RenameNoReplace(path_, aside)) return aside;
        if (errno != EEXIST) {
            why = std::strerror(errno);
            return {};
        }
    }
    why = "every kept name up to .corrupt." + std::to_string(kMaxKept - 1) + " is taken";
    return {};
}

std::optional<int32_t> FileSettingsStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void FileSettingsStore::SetInt(std::string_view key, int32_t value) {
    values_[std::string(key)] = value;
    // Save leaves the failing call's errno in place, so nothing may run between it and this
    // report.
    if (!Save()) folder_.WriteFailed("settings.json", errno);
}

bool FileSettingsStore::Save() {
    Json j = Json::object();
    for (const auto& [k, v] : values_) j[k] = v;
    const std::string text = j.dump(2) + "\n";
    if (!folder_.Prepare()) return false;
    // The temporary file sits beside the target because rename can't move a file across file
    // systems.
    const std::string tmp = path_ + ".tmp";
    // A fresh file: whatever a crashed run left under the name (even a FIFO) is not reused.
    ::unlink(tmp.c_str());
    // O_EXCL makes the open fail if the name has reappeared since the unlink, and it doesn't
    // follow a symbolic link there.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return false;
    Step("opened");
    // close and unlink can overwrite errno, so the original error is saved first and put back.
    // `opened` is false once close has been called, since the descriptor must not be closed a
    // second time even if that call failed.
    auto fail = [&](bool opened) {
        int error = errno;
        if (opened) ::close(fd);
        ::unlink(tmp.c_str());
        errno = error;
        return false;
    };
    if (!WriteAll(fd, text)) return fail(true);
    Step("written");
    // The data has to reach the disk before the rename, or a crash could leave the final name on
    // an incomplete file.
    if (::fsync(fd) != 0) return fail(true);
    Step("synced");
    if (::close(fd) != 0) return fail(false);
    Step("closed");
    if (std::rename(tmp.c_str(), path_.c_str()) != 0) return fail(false);
    Step("renamed");
    // The rename itself reaches the disk with the folder.
    if (int dir = ::open(folder_.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    Step("folder synced");
    return true;
}
