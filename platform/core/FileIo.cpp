/*
 * Reads whole files under a size limit and writes whole buffers to a descriptor. A read opens
 * first, checks the type and size of what it opened, then loops until end of file, since the
 * reported size may be out of date. Failures come back as a short reason for reads and as false
 * for writes.
 */
#include "platform/core/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A unit is used only when it divides exactly, so no limit is shown rounded: 8388608 gives "8 MB",
// but 1536 gives "1536 bytes".
std::string ByteSizeText(size_t bytes) {
    if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " kB";
    return std::to_string(bytes) + " bytes";
}

namespace {
// Closes the descriptor on every return path, after the error text has been built from errno.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

std::optional<std::string> ReadRegularFile(const std::string& path, size_t maxBytes, std::string& why) {
    // Non-blocking, so opening a FIFO returns at once instead of waiting for a writer; the
    // type is then checked on what was opened, not on the name, so a swap can't slip past.
    Fd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) {
        why = std::string("cannot open the file (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        why = std::string("cannot read the file (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        why = "is a folder, not a file";
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "is not a regular file";
        return std::nullopt;
    }
    const std::string tooLarge = "is larger than " + ByteSizeText(maxBytes);
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        why = tooLarge;
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t used = 0;
    while (true) {
        // A full buffer must grow before the next read, because a read into zero bytes returns 0
        // and would look like end of file. A 100-byte file thus grows to 4096, if the limit
        // allows, and the next read finds the end.
        if (used == bytes.size()) {
            if (bytes.size() > maxBytes) {  // grew while being read
                why = tooLarge;
                return std::nullopt;
            }
            // One byte beyond the limit is enough to prove the file too large without reading the
            // rest.
            bytes.resize(std::min(maxBytes + 1, std::max<size_t>(bytes.size() * 2, 4096)));
        }
        ssize_t n = ::read(file.fd, bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = std::string("cannot read the file (") + std::strerror(errno) + ")";
            return std::nullopt;
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    if (used > maxBytes) {
        why = tooLarge;
        return std::nullopt;
    }
    bytes.resize(used);
    return bytes;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may accept only part of the bytes, so the next pass sends what is left.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}
