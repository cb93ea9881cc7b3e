/*
 * Writes a test level as JSON text from the options in GameplayLevel and takes an engine from that
 * text to active play. A test usually builds its TestEngine with GameplayProject, so the layer
 * rules are in place before anything loads, then hands its options to StartLevel, which calls
 * Json, loads the result and raises the start event between two frames.
 */
#include "tests/gameplay/GameplayFixture.h"

#include "common/EventManager.h"

// The option strings are pasted in as they are, without checks or escaping, so each must be valid
// JSON at its place. Give the extra fields and extraObjects without a leading comma: one is put in
// front when the string isn't empty.
std::string GameplayLevel::Json() const {
    // A flying crate takes these fixed fields and ignores crateBody. The text lands between two
    // other Rigidbody fields that bring their own commas, so an empty crateBody would leave two
    // commas in a row.
    std::string body = flying ? R"J("mass": 2, "useGravity": false)J" : crateBody;
    // Used for both the body and the main object, so they start together. At 1.5, half the 3-high
    // box, the crate's underside is at 0, level with the top of the ground.
    std::string height = flying ? "20" : "1.5";  // a flying crate starts in the air
    // With "autoRetract": false this gives a second autoRetract after the fixed true one, so the
    // override relies on the later of two equal keys winning.
    std::string comma = [](const std::string& s) { return s.empty() ? std::string() : ", " + s; }(pullerExtra);
    return std::string(R"J({"objects": [
  {"id": "managers", "name": "Managers", "components": [
    {"type": "EventManager"}, {"type": "GameStateManager"}, {"type": "GameManager"},
    {"type": "AnimationsManager", "characterAnimations": ["IDLE", "PULL", "FALL_DOWN", "RUN", "WIN"]},
    {"type": "LevelData", "numOfPuller": )J") +
           std::to_string(pullers) + R"J(, "ropeTearValue": )J" + std::to_string(tearSingle) +
           R"J(, "ropeTearValueIfMoreThanOneAttached": )J" + std::to_string(tearSeveral) +
           R"J(, "ropeCutWaitTimeOnStretchedToLimit": )J" + std::to_string(cutWait) +
           R"J(, "pullerTemplate": {"template": "puller"}, "pullerOffsetAfterFall": [0, 0.3, 0], "levelText": "TEST"},
    {"type": "ObjectToPullManager", "currentObjectToPull": {"ref": "crateBody", "component": "ObjectToPull"}},
    {"type": "InGameUI", "peopleCountText": {"ref": "count", "component": "TextLabel"},
     "btnTexts": [{"ref": "redLabel"}, {"ref": "greenLabel"}, {"ref": "blueLabel"}]},
    {"type": "ControlsScript", "mockPullerGreen": {"ref": "ghost"}, "mask": [0]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "count", "name": "Count", "components": [{"type": "TextLabel"}]},
    {"id": "redLabel", "name": "RedLabel", "components": [{"type": "TextLabel", "text": "RED"}]},
    {"id": "greenLabel", "name": "GreenLabel", "components": [{"type": "TextLabel", "text": "GREEN"}]},
    {"id": "blueLabel", "name": "BlueLabel", "components": [{"type": "TextLabel", "text": "BLUE"}]},
    {"id": "cutButton", "name": "CutButton", "tag": "CutButton",
     "components": [{"type": "Button", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "size": [200, 150]}]}]},
  {"name": "MainCamera", "tag": "MainCamera", "position": [0, 40, -30], "rotation": [50, 0, 0],
   "components": [{"type": "Camera"}]},
  {"id": "ropeSolver", "name": "Ropes", "components": [{"type": "RopeSolver", "longRangeAttachments": false}]},
  {"id": "ghost", "name": "Ghost", "active": false},
  {"name": "Ground", "tag": "Ground", "position": [0, -0.5, 10], "scale": [60, 1, 120],
   "components": [{"type": "BoxCollider"}]},
  {"id": "crateBody", "name": "CrateBody", "layer": 8, "position": [0, )J" +
           height + R"J(, 30],
   "components": [{"type": "Rigidbody", )J" +
           body + R"J(, "isKinematic": true}, {"type": "BoxCollider", "size": [4, 3, 4]},
                  {"type": "RopeRigidbody", "kinematicForParticles": true}, {"type": "RopeCollider"},)J" +
           (flying ? R"J({"type": "ConstantForce"},)J" : "") + R"J(
                  {"type": "ObjectToPull", "mainObjectAttach": {"ref": "attach"}, "isFlying": )J" +
           (flying ? "true" : "false") + R"J(}],
   "children": [{"id": "attach", "name": "Attach"}]},
  {"id": "crate", "name": "Crate", "tag": "MainObject", "layer": 9, "position": [0, )J" +
           height + R"J(, 30],
   "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [4, 3, 4]},
                  {"type": "MainObjectPulled", "objectToPull": {"ref": "crateBody", "component": "ObjectToPull"}}]})J" +
           (extraObjects.empty() ? "" : ",\n" + extraObjects) + R"J(
],
"templates": [
  {"id": "puller", "name": "Puller", "components": [
    {"type": "ClipsetController"}, {"type": "AnimationPlayer"},
    {"type": "RopeGenerator", "blueprintResolution": 0.5, "blueprintThickness": 0.15, "ropeThicknessMax": 1.5,
     "ropeThicknessMin": 0.5, "blueprintPooledParticles": 20)J" +
           (generatorExtra.empty() ? "" : ", " + generatorExtra) + R"J(},
    {"type": "RopePullerMain", "isCreatedByUser": true, "autoRetract": true,
     "ropeHolder": {"ref": "holder", "component": "RopeHolder"})J" +
           comma + R"J(},
    {"type": "Rigidbody", "isKinematic": true, "freezeRotationX": true, "freezeRotationZ": true},
    {"type": "CapsuleCollider", "center": [0, 1.5, 0], "radius": 0.6, "height": 3}],
   "children": [
    {"name": "Probe", "position": [0, 1, 0],
     "components": [{"type": "GroundedRaycaster", "pullerMain": {"ref": "puller", "component": "RopePullerMain"}}]},
    {"id": "holder", "name": "Holder", "layer": 2, "position": [0, 1.6, 0.7], "components": [
      {"type": "RopeHolder", "retractRope": true, "ropePullerMain": {"ref": "puller", "component": "RopePullerMain"})J" +
           (holderExtra.empty() ? "" : ", " + holderExtra) + R"J(},
      {"type": "SphereCollider", "radius": 0.25, "isTrigger": true}, {"type": "RopeCollider"}]}]}
]})J";
}

ProjectSettings GameplayProject() {
    ProjectSettings p = TestEngine::DefaultProject();
    // Both start at the same point with equal 4 x 3 x 4 boxes, so they overlap fully and would
    // obstruct each other if this pair collided.
    p.SetLayersCollide(8, 9, false);
    // Nothing in the level's JSON starts on layer 7; the goal test checks that a puller left
    // standing isn't on it.
    p.SetLayersCollide(7, 8, false);
    return p;
}

// Anything the level reads as it starts, such as a stored setting, must be set before this call.
Scene& StartLevel(TestEngine& t, const GameplayLevel& level) {
    Scene& scene = t.Load(level.Json());
    t.RunFrame();
    VORLA_COMMON::EventManager::TriggerEvent(TAPPED_START);
    // Without this frame, a test that taps right after the call would have its touch ignored.
    t.RunFrame();
    return scene;
}
