/*
 * Turns each report into one JSON object and appends it as a line to a file in the data folder.
 * The static builders shape the object, and Append does all the file work. The file is opened and
 * closed for every report, so no descriptor or buffer is held in between. Callers get no result;
 * failures go to the data folder.
 */
#include "platform/services/JsonlAnalyticsSink.h"

#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/FileIo.h"

JsonlAnalyticsSink::JsonlAnalyticsSink(DataFolder& folder) : folder_(folder), path_(folder.File("analytics.jsonl")) {}

Json JsonlAnalyticsSink::StartedLine(const std::optional<std::string>& level) {
    Json j;
    j["event"] = "game_started";
    j["level"] = level ? Json(*level) : Json(nullptr);
    return j;
}

Json JsonlAnalyticsSink::FinishedLine(bool levelComplete, float score, const std::optional<std::string>& level,
                                      const Json& extras) {
    Json j;
    j["event"] = "game_finished";
    j["complete"] = levelComplete;
    // Whole scores read as integers ("score":0), others keep their fraction.
    if (std::isfinite(score) && score == std::floor(score) && std::fabs(score) < 1e9f) {
        // The finite check and the 1e9 bound keep this cast in range; converting a float that
        // doesn't fit is undefined.
        j["score"] = static_cast<int64_t>(score);
    } else {
        j["score"] = FloatForJson(score);
    }
    j["level"] = level ? Json(*level) : Json(nullptr);
    // Null, an empty object or any other JSON type leaves the key out altogether.
    if (extras.is_object() && !extras.empty()) j["extra"] = extras;
    return j;
}

void JsonlAnalyticsSink::GameStarted(const std::optional<std::string>& level) { Append(StartedLine(level)); }

void JsonlAnalyticsSink::GameFinishedWithLevel(bool levelComplete, float score, const std::string& level,
                                               const Json& extras) {
    Append(FinishedLine(levelComplete, score, level, extras));
}

void JsonlAnalyticsSink::GameFinished(bool levelComplete, float score, const Json& extras) {
    Append(FinishedLine(levelComplete, score, std::nullopt, extras));
}

void JsonlAnalyticsSink::Append(const Json& line) {
    if (!folder_.Prepare()) {
        folder_.WriteFailed("analytics.jsonl", errno);
        return;
    }
    // Read-write, to look at the last byte; non-blocking, so a FIFO in its place can't hang.
    int fd = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) {
        folder_.WriteFailed("analytics.jsonl", errno);
        return;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        // fstat succeeded here, so errno has no reason to offer; EINVAL supplies one for the
        // report.
        errno = EINVAL;
        ok = false;
    }
    // Starting from a newline means an empty file or a failed read adds no separator.
    char last = '\n';
    if (ok && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1) last = '\n';
    std::string text = last == '\n' ? "" : "\n";  // the line before was torn
    text += line.dump();
    text += '\n';
    ok = ok && WriteAll(fd, text);
    // errno is saved before close can change it. A close error is taken only when all went well
    // until then, so the first error is the one reported.
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) folder_.WriteFailed("analytics.jsonl", error);
}
