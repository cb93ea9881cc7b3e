// The controller input layer: the active device's direction, and the primary pointer's states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/InputState.h"

// Each direction counts once however many of its keys are held: right, d and up give {1, 1}, not
// {2, 1}. Diagonals aren't scaled to length 1, so left and s give {-1, -1}.
TEST(InputState, TheDirectionIsTheDeflectedStickElseTheDirectionKeysHeld) {
    struct Case {
        const char* what;
        std::vector<std::string> keysHeld;
        Vec2 stick;
        Vec2 axis;
        InputDevice device;
    } cases[] = {
        {"nothing held", {}, {}, {0, 0}, InputDevice::Keyboard},
        {"w is forward", {"w"}, {}, {0, 1}, InputDevice::Keyboard},
        {"arrows and WASD alike", {"left", "s"}, {}, {-1, -1}, InputDevice::Keyboard},
        {"opposite keys cancel", {"a", "d"}, {}, {0, 0}, InputDevice::Keyboard},
        {"an arrow and its letter count once", {"right", "d", "up"}, {}, {1, 1}, InputDevice::Keyboard},
        {"other keys don't steer", {"q", "space"}, {}, {0, 0}, InputDevice::Keyboard},
        {"a deflected stick takes over from the keys", {"w"}, {0.5f, -0.25f}, {0.5f, -0.25f}, InputDevice::Controller},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputState in;
        for (const std::string& k : c.keysHeld) in.KeyDown(k);
        // Called even when the stick is centred: a stick at {0, 0} has to leave both the direction
        // and the active device to the keys.
        in.SetStick(c.stick);
        EXPECT_EQ(in.Axis(), c.axis);
        EXPECT_EQ(in.ActiveDevice(), c.device);
    }
    InputState in;
    in.KeyDown("w");
    in.BeginFrame();  // a key stays held across frames until it comes up
    EXPECT_EQ(in.Axis(), (Vec2{0, 1}));
    in.KeyUp("w");
    EXPECT_EQ(in.Axis(), (Vec2{0, 0}));
}

// Touch 3 stays the primary pointer until it lifts, even with touch 4 down. In the frame it lifts,
// only up is set; touch 4 takes over a frame later as held but not down, because its press is long
// past.
TEST(InputState, ThePrimaryPointerIsTheFirstTouchDownHeldAndUp) {
    struct Frame {
        const char* what;
        void (*feed)(InputState&);
        bool down, held, up;
    } frames[] = {
        {"pressed: down and held",
         [](InputState& in) {
             in.TouchBegan(3, {10, 10});
         },
         true, true, false},
        {"a second finger doesn't change the first",
         [](InputState& in) {
             in.TouchBegan(4, {50, 50});
         },
         false, true, false},
        {"moved",
         [](InputState& in) {
             in.TouchMoved(3, {20, 10});
         },
         false, true, false},
        {"released: up, not held",
         [](InputState& in) {
             in.TouchEnded(3, {20, 10});
         },
         false, false, true},
        {"the next frame the second finger is first, and held", [](InputState&) {}, false, true, false},
        {"it lifts",
         [](InputState& in) {
             in.TouchEnded(4, {50, 50});
         },
         false, false, true},
        {"no touch at all", [](InputState&) {}, false, false, false},
    };
    // One state runs through all the rows, so each row depends on those before it and their order
    // matters.
    InputState in;
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        // The order is fixed: BeginFrame starts the frame, the touches are fed in, EndInputPhase
        // closes the input, and only then are the pointer states read.
        in.BeginFrame();
        f.feed(in);
        in.EndInputPhase();
        EXPECT_EQ(in.PointerDown(), f.down);
        EXPECT_EQ(in.PointerHeld(), f.held);
        EXPECT_EQ(in.PointerUp(), f.up);
    }
    EXPECT_EQ(in.PointerPosition(), (Vec2{50, 50}));  // the pointer keeps the last touch's position
}
