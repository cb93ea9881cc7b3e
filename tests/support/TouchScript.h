#pragma once
// TouchScript: touches for a TestEngine, queued by frame and fed in the engine's input phase,
// as the SDL backend or an input script would.
#include <functional>
#include <map>
#include <vector>

#include "platform/input/InputState.h"
#include "tests/support/TestEngine.h"

class TouchScript {
public:
    explicit TouchScript(TestEngine& t) : t_(t) {
        t_.engine().onInput = [this] {
            auto it = actions_.find(t_.engine().Time().frameCount);
            if (it == actions_.end()) return;
            for (auto& a : it->second) a(t_.engine().Input());
        };
    }
    ~TouchScript() { t_.engine().onInput = nullptr; }

    // Frames count from the engine's current frame: At(0) is the next frame run.
    void At(int64_t framesFromNow, std::function<void(InputState&)> action) {
        actions_[t_.engine().Time().frameCount + framesFromNow].push_back(std::move(action));
    }
    void Tap(int64_t framesFromNow, Vec2 p, int id = 0) {
        At(framesFromNow, [=](InputState& in) { in.TouchBegan(id, p); });
        At(framesFromNow + 1, [=](InputState& in) { in.TouchEnded(id, p); });
    }

private:
    TestEngine& t_;
    std::map<int64_t, std::vector<std::function<void(InputState&)>>> actions_;
};
