#pragma once
// PlaybackControl: the engine-wide pause and single step of the game (its speed is
// Time.timeScale). A paused engine still runs every frame's input, the UI event system (so
// buttons answer), OnPausedUpdate (so a key can resume), rendering and sound, but no OnStart,
// fixed steps, OnUpdate, routines or OnLateUpdate, and game time stands still. It is not a zero
// frame time: behaviours that turn a little every frame would still turn.
//
// The frame loop asks BeginFrame() once, at the start of each frame, whether that frame runs the
// game; a change made during a frame takes effect from the next one. The player's pause (a
// button, a key, losing the window's focus) and the designer's overlay use this one mechanism;
// the overlay's changes reach it as input-script events, so recordings replay them exactly.
class PlaybackControl {
public:
    bool Paused() const { return paused_; }
    void Pause() { paused_ = true; }
    // Runs the game again from the next frame (forgets steps not yet taken).
    void Resume() {
        paused_ = false;
        stepsLeft_ = 0;
    }
    // Runs the game for `frames` more frames (1 or more), then holds it paused.
    void Step(int frames = 1);
    int StepsLeft() const { return stepsLeft_; }

    // The frame loop's question at the start of a frame: does this frame run the game?
    bool BeginFrame();

    // What the frame that is running now does.
    bool FrameRunsGame() const { return frameRunsGame_; }

private:
    bool paused_ = false;
    int stepsLeft_ = 0;
    bool frameRunsGame_ = true;
};
