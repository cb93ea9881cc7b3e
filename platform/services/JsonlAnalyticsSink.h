#pragma once
// Analytics as JSON Lines in `analytics.jsonl` of the data folder, appended and flushed per
// report:
//   {"event":"game_started","level":"0"}
//   {"event":"game_finished","complete":true,"score":0,"level":"1"}
// `level` is null when the report has none; extra properties appear under "extra". A report
// always starts on a line of its own, even after a line torn by a crash or a full disk. A
// failed append is reported once through the data folder and the report is dropped.
#include <string>
#include <vector>

#include "platform/services/DataFolder.h"
#include "platform/services/IAnalyticsSink.h"

class JsonlAnalyticsSink final : public IAnalyticsSink {
public:
    explicit JsonlAnalyticsSink(DataFolder& folder);

    void GameStarted(const std::optional<std::string>& level) override;
    void GameFinishedWithLevel(bool levelComplete, float score, const std::string& level, const Json& extras) override;
    void GameFinished(bool levelComplete, float score, const Json& extras) override;

    // The line format, shared with the in-memory sink of the tests.
    static Json StartedLine(const std::optional<std::string>& level);
    static Json FinishedLine(bool levelComplete, float score, const std::optional<std::string>& level,
                             const Json& extras);

private:
    void Append(const Json& line);
    DataFolder& folder_;
    std::string path_;
};

// Keeps the reports in memory (tests, and a fallback without a data folder).
class MemoryAnalyticsSink final : public IAnalyticsSink {
public:
    void GameStarted(const std::optional<std::string>& level) override {
        lines.push_back(JsonlAnalyticsSink::StartedLine(level));
    }
    void GameFinishedWithLevel(bool levelComplete, float score, const std::string& level, const Json& extras) override {
        lines.push_back(JsonlAnalyticsSink::FinishedLine(levelComplete, score, level, extras));
    }
    void GameFinished(bool levelComplete, float score, const Json& extras) override {
        lines.push_back(JsonlAnalyticsSink::FinishedLine(levelComplete, score, std::nullopt, extras));
    }
    std::vector<Json> lines;
};
