/*
 * Plays a level headless for its first frames and reads what a solver needs from the live scene. A
 * Playthrough loads the level, gets the start click if there is such a button, and runs until its
 * frame counter reaches 20. The scene is then read: budget, buttons and drag sources first, then
 * boxes merged from colliders, then tap targets and grid points, which share one test of what a
 * screen touch would reach. Candidate buttons are clicked in separate, short playthroughs.
 */
#include "app/LevelSurvey.h"

#include <algorithm>
#include <cmath>

#include "app/Playthrough.h"
#include "app/ScriptTargets.h"
#include "controls/ControlsScript.h"
#include "controls/DragAlongPlane.h"
#include "controls/PathMover.h"
#include "controls/PlayerInControl.h"
#include "gameplay/GoalTrigger.h"
#include "gameplay/LevelData.h"
#include "gameplay/RopePuller.h"
#include "gameplay/RopePullerMain.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/services/JsonlAnalyticsSink.h"
#include "platform/services/MemorySettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

namespace {

// The first box is taken whole. Merging it into a zeroed box instead would stretch the union to
// the world origin.
void Grow(std::optional<Aabb>& into, const Aabb& b) {
    if (!into) {
        into = b;
        return;
    }
    into->min = Min(into->min, b.min);
    into->max = Max(into->max, b.max);
}

// The union of the bounds of the enabled colliders of an object and its children.
std::optional<Aabb> BoundsOf(const SceneObject& object) {
    std::optional<Aabb> box;
    for (Collider* c : object.GetComponents<Collider>()) {
        if (c->IsActiveAndEnabled()) Grow(box, c->WorldShape().bounds);
    }
    for (Transform* child : object.GetTransform().Children()) {
        if (auto b = BoundsOf(child->Object())) Grow(box, *b);
    }
    return box;
}

// A button that reloads the scene or pauses the game (restart, pause) takes a play nowhere: it
// is left out of the search. Found by clicking it once, ten frames after the start.
bool LeavesThePlay(const LevelSource& level, bool clickStart, const std::string& button) {
    MemorySettingsStore settings;
    MemoryAnalyticsSink analytics;
    Playthrough play(level.project, level.levelsDir, level.displayDir, settings, analytics);
    play.GetEngine().SetScreenSize(level.screen);
    // With kStartFrame 10 the button is clicked at frame 20 and the loop below stops at 24, which
    // leaves a load or a pause a few frames to show.
    const int64_t at = LevelSurvey::kStartFrame + 10;
    std::string text;
    if (clickStart)
        text = R"({"frame": )" + std::to_string(LevelSurvey::kStartFrame) +
               R"(, "click": "StartButton"})"
               "\n";
    text += R"({"frame": )" + std::to_string(at) + R"(, "click": )" + Json(button).dump() + "}\n";
    const InputScript script = InputScript::Parse(text, "a button probe");
    play.Play(script);
    play.Start(level.scene);
    int loads = 0;
    // Counting begins after Start, so the level's own first load is left out and one later load is
    // enough to say yes.
    auto counted = Delegate<Scene&>::FromFunction([&](Scene&) { ++loads; });
    play.GetEngine().Scenes().OnSceneLoaded.Subscribe(counted);
    while (play.Frame() < at + 4) play.RunFrame(1.0f / 60);
    return loads > 0 || play.GetEngine().Playback().Paused();
}

}  // namespace

LevelSurvey LevelSurvey::Take(const LevelSource& level, int cellsAcross) {
    MemorySettingsStore settings;
    MemoryAnalyticsSink analytics;
    Playthrough session(level.project, level.levelsDir, level.displayDir, settings, analytics);
    session.GetEngine().SetScreenSize(level.screen);
    const InputScript start = InputScript::Parse(R"({"frame": )" + std::to_string(kStartFrame) +
                                                     R"(, "click": "StartButton"})",
                                                 "the start click");
    session.Start(level.scene);
    LevelSurvey survey;
    survey.hasStartButton = UiElementCenterForScript(*session.ActiveScene(), "StartButton").has_value();
    // Only a loaded scene can show whether it has the button, so Play comes after Start here. The
    // click is for frame 10, which is still ahead.
    if (survey.hasStartButton) session.Play(start);
    while (session.Frame() < kStartFrame + 10) session.RunFrame(1.0f / 60);
    Scene* scene = session.ActiveScene();

    if (LevelData* data = LevelData::Instance.Get()) survey.tapBudget = std::max(0, data->numOfPuller);
    for (Button* b : scene->FindComponents<Button>()) {
        // The probe comes last because it loads the level again and runs it to frame 24 for each
        // button that passes the cheaper tests.
        if (b->interactable && b->IsVisible() && !LeavesThePlay(level, survey.hasStartButton, b->Object().name)) {
            survey.buttons.push_back(b->Object().name);
        }
    }

    using namespace VORLA_CONTROLS;
    for (auto* d : scene->FindComponents<DragAlongPlane>()) {
        survey.dragSources.push_back({d->Object().name, d->GetTransform().Position()});
    }
    for (auto* m : scene->FindComponents<PathMover>()) {
        survey.dragSources.push_back({m->Object().name, m->GetTransform().Position()});
    }
    survey.steering = scene->FindFirst<PlayerInControl>() != nullptr;

    std::optional<Aabb> ground;
    for (SceneObject* o : scene->AllObjects(false)) {
        if (o->tag == "Ground") {
            // Ground pieces merge into one box: pieces at x 0 to 4 and 6 to 10 give 0 to 10, gap
            // included. Points over the gap are dropped later, when the ray meets no ground there.
            if (auto b = BoundsOf(*o)) Grow(ground, *b);
        } else if (o->tag == "Obstacle") {
            if (auto b = BoundsOf(*o)) survey.obstacles.push_back(*b);
        } else if (o->tag == GoalTrigger::kMainObjectTag) {
            survey.object = o->GetTransform().Position();
        }
    }
    if (GoalTrigger* goal = scene->FindFirst<GoalTrigger>()) survey.goal = BoundsOf(goal->Object());
    Camera* camera = Camera::Main(*scene);
    auto* controls = scene->FindFirst<ControlsScript>();
    const LayerMask mask = controls ? controls->mask : LayerMask::DefaultRaycastLayers();
    EventSystem* events = scene->FindSystem<EventSystem>();
    PhysicsWorld& physics = scene->System<PhysicsWorld>();
    const Vec2 screen = session.GetEngine().ScreenSize();
    // What a tap at this world point would touch: the first collider under it (with this mask),
    // or nothing when the point is off the screen or under a button.
    auto touched = [&](Vec3 p, LayerMask layers) -> SceneObject* {
        auto at = camera ? WorldToScreenForScript(*scene, p) : std::nullopt;
        // Points within 4 pixels of an edge count as off the screen: at 720 by 1280, x has to be
        // from 4 to 716 and y from 4 to 1276. Without a camera the position is empty and the test
        // ends here too.
        if (!at || at->x < 4 || at->y < 4 || at->x > screen.x - 4 || at->y > screen.y - 4) return nullptr;
        if (events && events->ButtonAt(*at)) return nullptr;
        auto hit = physics.Raycast(camera->ScreenPointToRay(*at), PhysicsWorld::kUnbounded, layers);
        return hit ? hit->object : nullptr;
    };

    // Pullers that throw when tapped: tapped at the middle of what they collide with.
    std::vector<SceneObject*> tappable;
    for (auto* p : scene->FindComponents<RopePullerMain>()) tappable.push_back(&p->Object());
    for (auto* p : scene->FindComponents<RopePuller>()) tappable.push_back(&p->Object());
    for (SceneObject* o : tappable) {
        auto bounds = BoundsOf(*o);
        if (!bounds) continue;
        SceneObject* hit = touched(bounds->Center(), LayerMask::DefaultRaycastLayers());
        // If something outside the puller's hierarchy is hit first, a tap there wouldn't reach the
        // puller, so it isn't listed.
        if (hit && hit->GetTransform().IsChildOf(o->GetTransform()))
            survey.tapTargets.push_back({o->name, bounds->Center()});
    }

    // Without ground, or with nothing to place or drag, no grid is built: points stays empty and
    // columns and rows stay 0.
    if (!ground || (survey.tapBudget == 0 && survey.dragSources.empty())) return survey;
    survey.ground = *ground;

    // Cells of equal size over the ground, `cellsAcross` of them along its shorter side.
    const Vec3 size = ground->max - ground->min;
    // Ground of 10 by 17 with 8 cells across gives a step of 1.25, so 8 columns and 13 rows (17 /
    // 1.25 is 13.6). The 0.5 minimum coarsens the grid on small ground: 3 by 5 gets 0.5 rather
    // than 0.375, so 6 columns and 10 rows.
    survey.gridStep = std::max(0.5f, std::min(size.x, size.z) / static_cast<float>(cellsAcross));
    survey.columns = std::max(1, static_cast<int>(std::floor(size.x / survey.gridStep)));
    survey.rows = std::max(1, static_cast<int>(std::floor(size.z / survey.gridStep)));
    // What the whole cells leave over is split between both sides: 17 - 13 * 1.25 is 0.75, so
    // 0.375 at each end. Ground narrower than one cell gives a negative margin, which still
    // centres its single cell.
    const float marginX = (size.x - survey.gridStep * static_cast<float>(survey.columns)) * 0.5f;
    const float marginZ = (size.z - survey.gridStep * static_cast<float>(survey.rows)) * 0.5f;
    survey.gridOrigin = {ground->min.x + marginX + survey.gridStep * 0.5f, ground->max.y,
                         ground->min.z + marginZ + survey.gridStep * 0.5f};

    // A grid point is ground the player sees and can touch: on the screen, under no button, and
    // the first thing the touch controls' ray meets there is ground.
    for (int row = 0; row < survey.rows && camera; ++row) {
        for (int column = 0; column < survey.columns; ++column) {
            Vec3 p = survey.gridOrigin +
                     Vec3{survey.gridStep * static_cast<float>(column), 0, survey.gridStep * static_cast<float>(row)};
            SceneObject* hit = touched(p, mask);
            // Rejected cells leave gaps in the list, so each point carries its column and row; its
            // index can't stand for them.
            if (hit && hit->tag == "Ground") survey.points.push_back({p, column, row});
        }
    }
    return survey;
}
