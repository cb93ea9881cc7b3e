#pragma once
// AnalyticsGate: hands the game's analytics reports on to the session's sink, except while shut:
// while a live reload replays frames the player has already played, whose reports went out the
// first time.
#include "platform/services/IAnalyticsSink.h"

class AnalyticsGate final : public IAnalyticsSink {
public:
    explicit AnalyticsGate(IAnalyticsSink& sink) : sink_(sink) {}

    bool open = true;

    void GameStarted(const std::optional<std::string>& level) override {
        if (open) sink_.GameStarted(level);
    }
    void GameFinishedWithLevel(bool levelComplete, float score, const std::string& level, const Json& extras) override {
        if (open) sink_.GameFinishedWithLevel(levelComplete, score, level, extras);
    }
    void GameFinished(bool levelComplete, float score, const Json& extras) override {
        if (open) sink_.GameFinished(levelComplete, score, extras);
    }

private:
    IAnalyticsSink& sink_;
};
