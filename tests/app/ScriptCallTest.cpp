/*
 * Feeds one-line input scripts to a live test engine and checks what each call changed in the
 * scene, or which error it raised. Both tests load the same scene and run a frame before the first
 * call, which Play then parses and applies. The good calls share one engine, so each acts on the
 * scene the earlier ones left; each bad call gets a fresh engine and must end in a ScriptError.
 */
#include <gtest/gtest.h>

#include "app/ScriptPlayer.h"
#include "gameplay/ObjectToPull.h"
#include "gameplay/ObjectToPullManager.h"
#include "platform/audio/AudioSource.h"
#include "tests/support/TestEngine.h"

// An input script's `call` reaches handlers of any arity, and its reference arguments name
// scene objects by path, as the running scene has no file ids.
namespace {
// The ids serve only the refs inside this text; the scripts below use paths such as Crates/B. A
// starts as the current object, so a switch to B shows.
const char* kScene = R"({ "objects": [
  { "name": "Managers", "components": [
      { "type": "EventManager" },
      { "type": "ObjectToPullManager", "currentObjectToPull": {"ref": "a"} },
      { "type": "SoundManager", "sfxSource": {"ref": "sfx"} },
      { "type": "VFXManager", "spawnFX": {"template": "burst"} } ] },
  { "id": "sfx", "name": "Sfx", "components": [ { "type": "AudioSource" } ] },
  { "name": "Crates", "children": [
      { "id": "a", "name": "A", "components": [ { "type": "Rigidbody", "isKinematic": true }, { "type": "ObjectToPull" } ] },
      { "id": "b", "name": "B", "components": [ { "type": "Rigidbody", "isKinematic": true }, { "type": "ObjectToPull" } ] } ] } ],
  "templates": [ { "id": "burst", "name": "Burst", "components": [ { "type": "ParticleSystem", "looping": false } ] } ] })";

// Plays one script line (written over several lines here) at its frame.
void Play(TestEngine& t, std::string line) {
    // A script holds one event per line, so a line break left inside the JSON would cut the event
    // in two.
    std::erase(line, '\n');
    InputScript script = InputScript::Parse(line + "\n", "test.jsonl");
    ScriptPlayer player(script);
    // Passing the event's own frame makes it due at once, though the engine has already run a
    // frame. front() needs the line to hold an event.
    player.Apply(script.Events().front().frame, t.engine());
}
}  // namespace

TEST(ScriptCall, ReferenceListAndOverloadedArguments) {
    TestEngine t;
    Scene& s = t.Load(kScene);
    t.RunFrame();
    Play(t, R"({"frame": 0, "call": {"object": "Managers", "component": "ObjectToPullManager",
                "method": "ChangeObjectToPull", "arg": {"ref": "Crates/B"}}})");
    EXPECT_EQ(ObjectToPullManager::Instance.Get()->currentObjectToPull.Get(),
              s.FindObject("Crates/B")->GetComponent<ObjectToPull>());
    // The outer list is spread over three parameters, and the nested [1, 2, 3] fills one of them
    // as a position.
    Play(t, R"({"frame": 0, "call": {"object": "Managers", "component": "VFXManager", "method": "PlayParticle",
                "arg": ["SPAWN", [1, 2, 3], false]}})");
    SceneObject* burst = s.FindObject("Burst");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->GetTransform().Position(), (Vec3{1, 2, 3}));
    Play(t, R"({"frame": 0, "call": {"object": "Managers", "component": "SoundManager", "method": "PlaySfx",
                "arg": ["synth:pop", 1]}})");
    EXPECT_EQ(s.FindObject("Sfx")->GetComponent<AudioSource>()->VoiceCount(), 1u);
}

TEST(ScriptCall, BadArgumentsNameTheLineAndWhatIsWrong) {
    struct Case {
        const char* call;
        const char* says;
    } cases[] = {
        {R"("component": "ObjectToPullManager", "method": "ChangeObjectToPull", "arg": {"ref": "Crates/C"})",
         "no object \"Crates/C\""},
        {R"("component": "ObjectToPullManager", "method": "ChangeObjectToPull", "arg": {"ref": "Managers"})",
         "has no ObjectToPull"},
        {R"("component": "VFXManager", "method": "PlayParticle", "arg": ["SPAWN", [1, 2, 3]])", "list of 3"},
        {R"("component": "SoundManager", "method": "PlaySfx", "arg": [1, 2])", "expected a sound name"},
        {R"("component": "SoundManager", "method": "StopSfx", "arg": 1)", "takes no argument"},
    };
    // A fragment holds only the inside of the call object, so the text added around it must close
    // both the call and the event.
    for (const Case& c : cases) {
        TestEngine t;
        t.Load(kScene);
        t.RunFrame();
        try {
            Play(t, std::string(R"({"frame": 0, "call": {"object": "Managers", )") + c.call + "}}");
            // Reached only when the call was accepted without throwing.
            ADD_FAILURE() << c.call;
        } catch (const ScriptError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("test.jsonl:1"), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}
