#include "platform/services/JsonlAnalyticsSink.h"

#include <cmath>
#include <filesystem>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

JsonlAnalyticsSink::JsonlAnalyticsSink(std::string dataDir) : path_((fs::path(dataDir) / "analytics.jsonl").string()) {}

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
        j["score"] = static_cast<int64_t>(score);
    } else {
        j["score"] = FloatForJson(score);
    }
    j["level"] = level ? Json(*level) : Json(nullptr);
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
    std::error_code ec;
    fs::create_directories(fs::path(path_).parent_path(), ec);
    std::ofstream out(path_, std::ios::app | std::ios::binary);
    out << line.dump() << '\n';
    out.flush();
    if (!out) Log::Error("analytics: could not append to " + path_);
}
