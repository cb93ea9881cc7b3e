#pragma once
// Whole-file reads and writes for every reader and writer of the program's files. A read takes
// only a regular file (never a folder, a FIFO that would block forever, or a device such as
// /dev/zero that never ends), and never more than the caller's limit.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The file's bytes, or nothing with `why` set to a short reason ("cannot open the file (No such
// file or directory)", "is a folder, not a file", "is larger than 8 MB", ...) that callers put
// after the file's name.
std::optional<std::string> ReadRegularFile(const std::string& path, size_t maxBytes, std::string& why);

// "8 MB", "512 kB", "100 bytes": a limit as messages show it.
std::string ByteSizeText(size_t bytes);

// Writes every byte to an open descriptor (retrying interrupted and short writes); false with
// errno set when the system refuses (a full disk, a file-size limit).
bool WriteAll(int fd, std::string_view bytes);
