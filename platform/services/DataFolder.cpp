/*
 * Builds paths inside the data folder, creates it on demand and logs just the first failed write.
 */
#include "platform/services/DataFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

std::string DataFolder::File(std::string_view name) const { return (fs::path(path_) / name).string(); }

bool DataFolder::Prepare() const {
    std::error_code ec;
    if (fs::is_directory(path_, ec)) return true;
    fs::create_directories(path_, ec);
    if (!ec) return true;
    // Prepare promises its reason in errno, so the code from the filesystem call is copied there
    // for the caller's report.
    errno = ec.value();
    return false;
}

void DataFolder::WriteFailed(std::string_view file, int error) {
    if (failedWrites_++ > 0) return;
    Log::Error("data folder " + path_ + ": cannot write " + std::string(file) + " (" + std::strerror(error) +
               "); progress and analytics are kept for this session only");
}
