#pragma once
// The publisher's analytics service: a start report with an optional level number, and a finish
// report with the result, a score, an optional level number and optional extra properties.
// Another platform supplies its own implementation.
#include <optional>
#include <string>

#include "platform/scene/Json.h"

class IAnalyticsSink {
public:
    virtual ~IAnalyticsSink() = default;
    virtual void GameStarted(const std::optional<std::string>& level) = 0;
    // `extras`: an object of extra properties, or null for none.
    virtual void GameFinishedWithLevel(bool levelComplete, float score, const std::string& level,
                                       const Json& extras) = 0;
    virtual void GameFinished(bool levelComplete, float score, const Json& extras) = 0;
};
