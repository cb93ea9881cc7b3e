/*
 * Checks animation clips from file to rig: loading and rejecting them, sampling their keys,
 * playing them and deciding when they end. AnimationClip::Load finds a clip by name, Parse
 * validates its JSON, and Sample turns a track and a time into a pose. AnimationPlayer::Play
 * returns a state whose time advances with the frames and whose pose reaches the rig's parts.
 * EndCounter sits beside the player and counts the end callbacks.
 */
#include <gtest/gtest.h>

#include "platform/anim/AnimationPlayer.h"
#include "platform/render/CharacterRig.h"
#include "platform/scene/LoadError.h"
#include "tests/support/TestEngine.h"

namespace {
// A component, so that the test scene can place it on the puller and a Callback can be bound to
// its method. It has no fields to set from a level, hence the empty Reflect.
class EndCounter : public Component {
public:
    static void Reflect(TypeBuilder<EndCounter>&) {}
    void Ended() { ++ends; }
    int ends = 0;
};
}  // namespace
// Lets the scene text below name "EndCounter" as a component type.
REGISTER_COMPONENT(EndCounter)

namespace {
constexpr float kDt = 1.0f / 60.0f;
const char* kPuller = R"({ "objects": [ { "name": "Puller", "components": [
    { "type": "CharacterRig" }, { "type": "AnimationPlayer", "clip": "IDLE" }, { "type": "EndCounter" } ] } ] })";

AnimationClipRef Clip(const char* name) { return {AnimationClip::Load(name)}; }
}  // namespace

// Every shipped puller clip loads and animates rig parts that exist.
TEST(AnimationClip, PullerClipsLoadAndNameRigParts) {
    for (const char* name : {"IDLE", "PULL", "FALL_DOWN", "RUN", "WIN"}) {
        auto clip = AnimationClip::Load(name);
        EXPECT_EQ(clip->name, name);
        EXPECT_GT(clip->length, 0.0f);
        EXPECT_FALSE(clip->tracks.empty()) << name;
        for (const auto& track : clip->tracks) {
            // Clips refer to rig parts by name, so a part renamed on one side only shows up here.
            bool known = std::find(CharacterRig::kPartNames.begin(), CharacterRig::kPartNames.end(), track.part) !=
                         CharacterRig::kPartNames.end();
            EXPECT_TRUE(known) << name << ": " << track.part;
        }
    }
    // The fall has to stop at its end and keep the last pose, which the player test below depends
    // on.
    EXPECT_FALSE(AnimationClip::Load("FALL_DOWN")->loop);
    EXPECT_TRUE(AnimationClip::Load("IDLE")->loop);
}

TEST(AnimationClip, BadClipsAreLoadErrors) {
    // The cases cover a missing and a zero length, a key at time 2 in a clip of length 1, keys out
    // of order, an unknown key name and a rotation with two numbers instead of three.
    struct Case {
        const char* json;
        const char* says;
    } cases[] = {
        {R"({"loop": true})", "missing \"length\""},
        {R"({"length": 0})", "/length: expected a length above 0"},
        {R"({"length": 1, "parts": {"ArmL": [{"time": 2}]}})", "/parts/ArmL/0/time"},
        {R"({"length": 1, "parts": {"ArmL": [{"time": 0.5}, {"time": 0.2}]}})", "ascending"},
        {R"({"length": 1, "parts": {"ArmL": [{"time": 0, "spin": 3}]}})", "/parts/ArmL/0/spin"},
        {R"({"length": 1, "parts": {"ArmL": [{"time": 0, "rotation": [1, 2]}]}})", "/parts/ArmL/0/rotation"},
    };
    for (const Case& c : cases) {
        try {
            AnimationClip::Parse(Json::parse(c.json), "X", "assets/anims/X.json");
            // Reached only when Parse accepted the bad clip.
            ADD_FAILURE() << c.json;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            // The path handed to Parse has to appear in the message as well, so that the reader
            // knows which file to mend.
            EXPECT_NE(std::string(e.what()).find("assets/anims/X.json"), std::string::npos) << e.what();
        }
    }
    // A level naming a clip that does not exist fails at the field, naming both.
    TestEngine t;
    try {
        t.Load(
            R"({ "objects": [ { "name": "P", "components": [ { "type": "AnimationPlayer", "clip": "JUMP" } ] } ] })");
        ADD_FAILURE();
    } catch (const LoadError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("/objects/0/components/0/clip"), std::string::npos) << what;
        EXPECT_NE(what.find("assets/anims/JUMP.json"), std::string::npos) << what;
    }
}

// Keys interpolate (slerp for rotations) and hold outside their range; loops wrap.
TEST(AnimationClip, SamplingInterpolatesAndWraps) {
    AnimationClip clip = AnimationClip::Parse(Json::parse(R"({"length": 2, "loop": true, "parts": {"P": [
        {"time": 0.5, "position": [0, 0, 0], "rotation": [0, 0, 0]},
        {"time": 1.5, "position": [4, 0, 0], "rotation": [0, 90, 0]}]}})"),
                                              "T", "T");
    const auto& track = clip.tracks[0];
    // Before the first key, at 0.5, the first key's value holds; likewise 1.9 lies after the last
    // key, at 1.5, and gives that key's value.
    EXPECT_EQ(*AnimationClip::Sample(track, 0.2f).position, Vec3(0, 0, 0));
    // Time 1.0 is halfway between the keys at 0.5 and 1.5: x is half of 4 and the turn half of 90
    // degrees.
    EXPECT_NEAR(AnimationClip::Sample(track, 1.0f).position->x, 2.0f, 1e-5f);
    EXPECT_NEAR(Angle(*AnimationClip::Sample(track, 1.0f).rotation, Quat::Euler(0, 45, 0)), 0.0f, 1e-2f);
    EXPECT_EQ(*AnimationClip::Sample(track, 1.9f).position, Vec3(4, 0, 0));
    // No key sets a scale, so the sample leaves it empty instead of making up a default.
    EXPECT_FALSE(AnimationClip::Sample(track, 1.0f).scale.has_value());
    // Looping wraps 5 s in a 2 s clip to 5 - 2 * 2 = 1; without the loop the time stops at the
    // length, 2.
    EXPECT_NEAR(clip.ClipTime(5.0), 1.0f, 1e-6f);
    clip.loop = false;
    EXPECT_EQ(clip.ClipTime(5.0), 2.0f);
}

// Play starts at once and replaces the current clip; the old state stops without its callback;
// the new clip's end callback runs once when its time passes the end.
TEST(AnimationPlayer, PlayReplacesAtOnceAndEndsOnce) {
    TestEngine t;
    Scene& s = t.Load(kPuller);
    // The first frame starts the clip named in the scene, so there is a current state to replace.
    t.RunFrame(kDt);
    auto* player = s.FindObject("Puller")->GetComponent<AnimationPlayer>();
    auto* counter = s.FindObject("Puller")->GetComponent<EndCounter>();
    ASSERT_EQ(player->CurrentClipName(), "IDLE");
    auto idle = player->CurrentState();
    // Both states report to the same counter, so the count of 0 further down also shows that the
    // replaced clip didn't call back.
    idle->SetEndCallback(Callback::Bind<&EndCounter::Ended>(counter));

    auto fall = player->Play(Clip("FALL_DOWN"));
    EXPECT_FALSE(idle->playing);
    EXPECT_TRUE(idle->HasEnded());
    EXPECT_EQ(player->CurrentClipName(), "FALL_DOWN");
    EXPECT_EQ(fall->time, 0.0);
    EXPECT_EQ(fall->endTime, 0.8f);
    fall->SetEndCallback(Callback::Bind<&EndCounter::Ended>(counter));

    t.RunFrames(47, kDt);  // 0.783 s
    EXPECT_FALSE(fall->HasEnded());
    EXPECT_EQ(counter->ends, 0);
    // 49 frames are 0.817 s, just past the end at 0.8.
    t.RunFrames(2, kDt);
    EXPECT_TRUE(fall->HasEnded());
    EXPECT_TRUE(fall->playing);  // a finished clip holds its last pose
    // Half a second beyond the end, time enough for a repeated callback to show.
    t.RunFrames(30, kDt);
    EXPECT_EQ(counter->ends, 1);
    // The fall's last key is applied to the rig.
    EXPECT_NEAR(s.FindObject("Hips")->GetTransform().LocalPosition().y, 0.35f, 1e-4f);

    // Back to a clip that doesn't move the hips: they return to the rig's rest pose.
    player->Play(Clip("IDLE"));
    t.RunFrame(kDt);
    EXPECT_NEAR(s.FindObject("Hips")->GetTransform().LocalPosition().y, 1.3f, 1e-4f);
}

TEST(AnimationState, EndDependsOnDirectionAndSpeed) {
    // Forwards, a state ends once its time reaches endTime, equality included: 1.0 of 1 has ended,
    // 0.5 of 1 has not. Backwards it ends at 0 and endTime plays no part. At speed 0 only playing
    // decides: time 5 of 1 hasn't ended while playing, and 0.2 of 1 has when it isn't.
    struct Case {
        float speed;
        double time, endTime;
        bool playing, ended;
    } cases[] = {
        {1, 0.5, 1, true, false}, {1, 1.0, 1, true, true},  {1, 0.5, 0.4, true, true}, {-1, 0.5, 1, true, false},
        {-1, 0.0, 1, true, true}, {0, 5.0, 1, true, false}, {0, 0.2, 1, false, true},
    };
    for (const Case& c : cases) {
        AnimationState s;
        s.speed = c.speed;
        s.time = c.time;
        s.endTime = c.endTime;
        s.playing = c.playing;
        EXPECT_EQ(s.HasEnded(), c.ended) << c.speed << " " << c.time << " " << c.endTime;
    }
}
