/*
 * Pushes hand-made SDL events into SDL's own queue and checks what the backend makes of them.
 * Small helpers fill in the event structs; each row of the table is one frame, whose events are
 * queued, collected with a single Poll and compared as JSON text. The same backend serves all
 * rows, so held buttons, finger ids, keys and the stick position carry over from one row to the
 * next, and the rows can't be reordered freely.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/SdlInputBackend.h"

namespace {

SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, and its type decides which member is read, so motion and button events
    // need their position in different fields.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
    }
    return e;
}
// SDL gives finger positions as fractions of the window from the top left. With y flipped, (0.25,
// 0.75) on a 720x1280 screen is x = 180 and y = 1280 - 960 = 320.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
    return e;
}
// A nonzero repeat marks a key press that SDL generated because the key is being held down.
SDL_Event Key(Uint32 type, SDL_Keycode key, int repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = static_cast<Uint8>(repeat);
    return e;
}
// Axis values run from -32768 to 32767 and a stick pushed up is negative in y, so -32767 on the y
// axis comes out as 1.0 forward.
SDL_Event Stick(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis, e.caxis.value = value;
    return e;
}

}  // namespace

// SDL's events become the engine's input events, frame by frame. The window here is 360x640
// points on a HiDPI display (720x1280 pixels) showing a 720x1280 screen, so window points
// double and flip onto screen pixels.
TEST(SdlInputBackend, TurnsSdlEventsIntoTouchesKeysAndTheDirection) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) GTEST_SKIP() << SDL_GetError();
    SdlInputBackend backend;
    ScreenFit fit{{720, 1280}, {360, 640}, {720, 1280}};
    struct Frame {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<std::string> expected;  // script lines without "frame"
    } frames[] = {
        {"hover moves the pointer only; two moves coalesce",
         {Mouse(SDL_MOUSEMOTION, 10, 10), Mouse(SDL_MOUSEMOTION, 20, 40)},
         {R"({"pointer":[40.0,1200.0]})"}},
        {"the left button is touch 0; moves while held coalesce",
         {Mouse(SDL_MOUSEBUTTONDOWN, 100, 100), Mouse(SDL_MOUSEMOTION, 110, 100), Mouse(SDL_MOUSEMOTION, 120, 100)},
         {R"({"touch":{"id":0,"phase":"began","x":200.0,"y":1080.0}})",
          R"({"touch":{"id":0,"phase":"moved","x":240.0,"y":1080.0}})"}},
        {"release",
         {Mouse(SDL_MOUSEBUTTONUP, 120, 100)},
         {R"({"touch":{"id":0,"phase":"ended","x":240.0,"y":1080.0}})"}},
        {"fingers are touches 1 and 2 (fractions of the window)",
         {Finger(SDL_FINGERDOWN, 901, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 902, 0.25f, 0.75f)},
         {R"({"touch":{"id":1,"phase":"began","x":360.0,"y":640.0}})",
          R"({"touch":{"id":2,"phase":"began","x":180.0,"y":320.0}})"}},
        {"a lifted finger's id is free again only next frame",
         {Finger(SDL_FINGERUP, 901, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 903, 0.1f, 0.1f)},
         {R"({"touch":{"id":1,"phase":"ended","x":360.0,"y":640.0}})",
          R"({"touch":{"id":3,"phase":"began","x":72.0,"y":1152.0}})"}},
        {"a key goes down and up, not its repeats; names in lower case",
         {Key(SDL_KEYDOWN, SDLK_q), Key(SDL_KEYDOWN, SDLK_q, 1), Key(SDL_KEYUP, SDLK_q), Key(SDL_KEYDOWN, SDLK_SPACE)},
         {R"({"keyDown":"q"})", R"({"keyUp":"q"})", R"({"keyDown":"space"})"}},
        {"direction keys are held keys like any other (the input state steers by them)",
         {Key(SDL_KEYDOWN, SDLK_UP), Key(SDL_KEYDOWN, SDLK_a)},
         {R"({"keyDown":"up"})", R"({"keyDown":"a"})"}},
        {"a stick inside the dead zone is at rest", {Stick(SDL_CONTROLLER_AXIS_LEFTX, 3000)}, {}},
        {"a stick outside it is the axis, forward up, rescaled past the dead zone",
         {Stick(SDL_CONTROLLER_AXIS_LEFTX, 0), Stick(SDL_CONTROLLER_AXIS_LEFTY, -32767)},
         {R"({"axis":[0.0,1.0]})"}},
        {"keys up, stick centred",
         {Key(SDL_KEYUP, SDLK_UP), Key(SDL_KEYUP, SDLK_a), Stick(SDL_CONTROLLER_AXIS_LEFTY, 0)},
         {R"({"keyUp":"up"})", R"({"keyUp":"a"})", R"({"axis":[0.0,0.0]})"}},
        {"a click within one frame ends on the next",
         {Mouse(SDL_MOUSEBUTTONDOWN, 50, 50), Mouse(SDL_MOUSEBUTTONUP, 50, 50)},
         {R"({"touch":{"id":0,"phase":"began","x":100.0,"y":1180.0}})"}},
        {"... here", {}, {R"({"touch":{"id":0,"phase":"ended","x":100.0,"y":1180.0}})"}},
    };
    // Anything already waiting in the queue would otherwise turn up in the first row's Poll.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    int64_t frame = 0;
    for (Frame& f : frames) {
        SCOPED_TRACE(f.what);
        // SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it, and
        // a negative value is an error.
        for (SDL_Event& e : f.events) ASSERT_EQ(SDL_PushEvent(&e), 1);
        std::vector<std::string> got;
        for (const ScriptEvent& e : backend.Poll(frame, fit, 0)) {
            EXPECT_EQ(e.frame, frame);
            Json j = InputScript::ToJson(e);
            // The frame number has been checked already, and without it the expected lines don't
            // depend on a row's place in the table. The comparison is on text, so 40.0 and 40
            // would differ.
            j.erase("frame");
            got.push_back(j.dump());
        }
        EXPECT_EQ(got, f.expected);
        ++frame;
    }
    EXPECT_FALSE(backend.QuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Quitting isn't returned as a script event; the flag is set while Poll drains the queue, so
    // it has to run before the check.
    backend.Poll(frame, fit, 0);
    EXPECT_TRUE(backend.QuitRequested());
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
