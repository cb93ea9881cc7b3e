/*
 * Polls the level and the pointer every frame to place pullers and to move the green marker.
 * OnUpdate passes a row of gates (selected widget, pullers left, game active), then lets
 * TouchControl handle finished touches, and then updates the marker. Both use GroundUnderPointer,
 * so the marker and the placed puller agree on what counts as ground. The event handlers bound in
 * OnCreate have empty bodies; the decisions rest on the polled state.
 */
#include "controls/ControlsScript.h"

#include "common/EventManager.h"
#include "common/GameStateManager.h"
#include "gameplay/LevelData.h"
#include "platform/core/Log.h"
#include "platform/input/InputState.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/EventSystem.h"

using VORLA_COMMON::EventManager;
using VORLA_COMMON::GameStateManager;

namespace VORLA_CONTROLS {

REGISTER_COMPONENT(ControlsScript)

InstanceRef<ControlsScript> ControlsScript::Instance;

void ControlsScript::Reflect(TypeBuilder<ControlsScript>& type) {
    type.Doc("Tap handler: during play, every touch that ends with the pointer over an object tagged \"Ground\" "
             "places a puller there (LevelData.CreatePuller), except on the first active frame and while the "
             "\"CutButton\" is the selected widget; mockPullerGreen previews the spot.");
    type.Field("mockPullerGreen", &ControlsScript::mockPullerGreen, "ghost puller shown where a tap would place one");
    type.Field("mockPullerRed", &ControlsScript::mockPullerRed, "second marker, only ever switched off");
    type.Field("mask", &ControlsScript::mask, "layers the tap and preview rays can hit (include the ground's)");
    type.Field("hasStarted", &ControlsScript::hasStarted, "set on the first frame taps are allowed; never reset");
}

void ControlsScript::OnCreate() {
    Instance = this;
    onStarted = Callback::Bind<&ControlsScript::Started>(this);
    onCleared = Callback::Bind<&ControlsScript::Cleared>(this);
    onGameOver = Callback::Bind<&ControlsScript::GameOver>(this);
    EventManager::Listen(subscriptions_, TAPPED_START, onStarted);
    EventManager::Listen(subscriptions_, LEVEL_CLEAR, onCleared);
    EventManager::Listen(subscriptions_, GAME_OVER, onGameOver);
    subscriptions_.Add(LevelData::NoMorePullersLeft,
                       LevelData::NoMorePullers::Bind<&ControlsScript::PullersFinished>(this));
}

// The nearest collider decides: one without the "Ground" tag that stands in front of the ground
// gives no spot, as the ray does not look behind it. Layers that should not block taps have to be
// left out of mask.
std::optional<Vec3> ControlsScript::GroundUnderPointer() const {
    Camera* camera = Camera::Main(GetScene());
    if (!camera) return std::nullopt;
    Ray ray = camera->ScreenPointToRay(Input().PointerPosition());
    auto hit = GetScene().System<PhysicsWorld>().Raycast(ray, PhysicsWorld::kUnbounded, mask);
    if (!hit || !hit->object || hit->object->tag != "Ground") return std::nullopt;
    return hit->point;
}

void ControlsScript::OnUpdate() {
    if (EventSystem* events = GetScene().FindSystem<EventSystem>()) {
        SceneObject* selected = events->CurrentSelected();
        // Leaves before everything else, so the marker stays as it is and hasStarted is not set
        // while the cut button is selected.
        if (selected && selected->tag == "CutButton") return;
    }
    LevelData* level = LevelData::Instance.Require("LevelData", "ControlsScript");
    if (!level) return;
    // Tested before the game state, so the marker also goes away when the pullers run out and the
    // game is no longer active.
    if (level->numOfPuller <= 0) {
        if (SceneObject* green = mockPullerGreen.Get()) green->SetActive(false);
        return;
    }
    if (!GameStateManager::IsGameActive("ControlsScript")) return;
    // Taps count from the second active frame on. A touch that ends in the very frame the game
    // becomes active, such as the one on a start button, therefore places nothing. Setting the
    // flag before this test would lose that.
    if (hasStarted) TouchControl();
    hasStarted = true;

    // Comes after the tap, so a marker that TouchControl has just hidden is shown again in the
    // same frame if the pointer is still over ground. When the pointer is over something else, the
    // marker keeps its last state and position.
    if (auto ground = GroundUnderPointer()) {
        if (SceneObject* green = mockPullerGreen.Get()) {
            green->SetActive(true);
            green->GetTransform().SetPosition(*ground);
        }
        if (SceneObject* red = mockPullerRed.Get()) red->SetActive(false);
    }
}

void ControlsScript::TouchControl() {
    // A copy: placing a puller runs its OnCreate/OnEnable, which must not disturb this loop.
    std::vector<Touch> touches = Input().Touches();
    for (const Touch& touch : touches) {
        if (touch.phase != TouchPhase::Ended) continue;
        if (!Camera::Main(GetScene())) {
            // Logged once in the life of this component, not once per tap; later taps without a
            // camera are dropped silently.
            if (!reportedNoCamera_) {
                Log::Error("ControlsScript: a tap arrived, but the scene has no active camera tagged \"MainCamera\" "
                           "to aim it at the ground");
            }
            reportedNoCamera_ = true;
            continue;
        }
        auto ground = GroundUnderPointer();  // the pointer, not this touch: as on the device
        if (!ground) continue;
        // Since the spot comes from the pointer, two touches ending in the same frame ask for two
        // pullers at the same point.
        if (LevelData* level = LevelData::Instance.Get()) level->CreatePuller(*ground);
        if (SceneObject* green = mockPullerGreen.Get()) green->SetActive(false);
        if (SceneObject* red = mockPullerRed.Get()) red->SetActive(false);
    }
}

}  // namespace VORLA_CONTROLS
