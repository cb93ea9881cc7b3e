#pragma once
// The platform log. Every line goes to standard error as "[level] text"; `--log FILE` adds a
// file, and tests capture lines with LogCapture. Main thread only.
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Also append every line to this file (empty path: stop). Returns false if it can't be opened.
    static bool SetFile(const std::string& path);
    // Keeps standard error quiet (tests that expect errors); capture and file still get lines.
    static void SetQuiet(bool quiet);
};

// Collects every line written while it lives (nested captures each see all lines).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    int Count(LogLevel level) const;
    bool Contains(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines_;
};
