/*
 * Sends each log line to standard error, an optional file and every living LogCapture, all through
 * one shared state. Captures register themselves on construction and unregister on destruction.
 * Quiet mode silences standard error alone.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

namespace {
struct LogState {
    std::unique_ptr<std::ofstream> file;
    std::vector<LogCapture*> captures;
    bool quiet = false;
};

// Built on first use, so even the constructor of another global object can log.
LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (!s.quiet) {
        // A string_view need not end in a zero byte, so its length is passed along.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file) {
        *s.file << '[' << LevelName(level) << "] " << text << '\n';
        // Flushed per line so that a crash doesn't lose the last ones.
        s.file->flush();
    }
    for (LogCapture* c : s.captures) c->lines_.push_back({level, std::string(text)});
}

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    // The old file closes first, so if the new one can't be opened, file logging stays off.
    s.file.reset();
    if (path.empty()) return true;
    auto f = std::make_unique<std::ofstream>(path, std::ios::app);
    if (!*f) return false;
    s.file = std::move(f);
    return true;
}

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

LogCapture::LogCapture() { State().captures.push_back(this); }

LogCapture::~LogCapture() {
    auto& c = State().captures;
    // Removed by address, so captures may end in any order; a pointer left here would dangle at
    // the next Write.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}
