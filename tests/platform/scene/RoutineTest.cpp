/*
 * Checks when routines resume and when they end, by letting a component's routines write to its
 * log together with the frame count at which they woke. Each test runs one frame first, starts
 * routines on the component and then advances TestEngine by whole frames, so the expected numbers
 * can be counted by hand.
 */
#include <gtest/gtest.h>

#include "platform/scene/Routine.h"
#include "tests/support/TestEngine.h"

namespace {
class RoutineUser : public Component {
public:
    static void Reflect(TypeBuilder<RoutineUser>&) {}
    std::vector<std::string> log;
    bool flag = false;
    RoutineHandle handle;

    Routine Wait(float seconds) {
        log.emplace_back("start");
        co_await WaitForSeconds{seconds};
        log.push_back("waited@" + std::to_string(Time().frameCount));
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        log.push_back("end-of-frame@" + std::to_string(Time().frameCount));
    }
    Routine Until() {
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("until@" + std::to_string(Time().frameCount));
    }
    Routine StopsItself() {
        // This wait lets StartRoutine return and the test store its handle before the routine uses
        // that handle to stop itself.
        co_await WaitForNextFrame{};
        StopRoutine(handle);
        // Stopping a routine from inside doesn't cut it off here: it runs on to its next co_await
        // and isn't resumed from there.
        log.emplace_back("after-stop-request");
        co_await WaitForNextFrame{};
        log.emplace_back("never");
    }
};
}  // namespace
REGISTER_COMPONENT(RoutineUser)

TEST(Routine, WaitsResumeOnTheRightFrames) {
    TestEngine t;
    t.Load(R"({"objects": [{"name": "U", "components": [{"type": "RoutineUser"}]}]})");
    auto* u = t.scene().FindObject("U")->GetComponent<RoutineUser>();
    t.RunFrame();  // frame 0
    u->StartRoutine(u->Wait(1.0f));
    EXPECT_EQ(u->log, (std::vector<std::string>{"start"}));  // runs at once up to the first wait
    t.RunFrames(59);
    EXPECT_EQ(u->log.size(), 1u);
    t.RunFrame();  // frame 60: 1 s of game time after frame 0
    EXPECT_EQ(u->log.back(), "waited@60");

    u->StartRoutine(u->EndOfFrame());
    u->StartRoutine(u->Until());
    t.RunFrame();
    // An end-of-frame wait is over in the very frame that follows the start, 61, while the
    // condition is still false then and is met in 62.
    EXPECT_EQ(u->log.back(), "end-of-frame@61");
    u->flag = true;
    t.RunFrame();
    EXPECT_EQ(u->log.back(), "until@62");

    // A slowed clock stretches the wait.
    t.engine().Time().timeScale = 0.5f;
    u->StartRoutine(u->Wait(0.5f));
    t.RunFrames(59);
    EXPECT_EQ(u->log.back(), "start");
    t.RunFrame();
    // 0.5 s at half speed takes 60 frames, counted from frame 62.
    EXPECT_EQ(u->log.back(), "waited@122");
}

TEST(Routine, CancelledByHandleAndDeadWithTheirComponent) {
    TestEngine t;
    t.Load(R"({"objects": [{"name": "U", "components": [{"type": "RoutineUser"}]}]})");
    auto* u = t.scene().FindObject("U")->GetComponent<RoutineUser>();
    t.RunFrame();
    RoutineHandle h = u->StartRoutine(u->Wait(0.1f));
    EXPECT_TRUE(u->IsRoutineRunning(h));
    u->StopRoutine(h);
    // StopRoutine also empties the handle it is given.
    EXPECT_FALSE(h);
    t.RunFrames(20);
    EXPECT_EQ(u->log, (std::vector<std::string>{"start"}));

    u->handle = u->StartRoutine(u->StopsItself());
    t.RunFrames(3);
    EXPECT_EQ(u->log.back(), "after-stop-request");

    u->StartRoutine(u->Wait(0.1f));
    // The cancelled routine and the one that stopped itself have left the scheduler, so just the
    // new wait counts.
    EXPECT_EQ(t.scene().Routines().Count(), 1u);
    t.scene().Destroy(*u);
    t.RunFrames(20);  // the component is gone and its routine with it: nothing runs on freed memory
    EXPECT_EQ(t.scene().Routines().Count(), 0u);
}
