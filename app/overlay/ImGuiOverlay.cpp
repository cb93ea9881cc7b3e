// The designer's overlay drawn with Dear ImGui (its SDL2 and OpenGL 3 backends), built when
// ROPEHAUL_IMGUI is on.
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>

#include "app/DebugOverlay.h"
#include "app/FieldEdit.h"
#include "app/LiveReload.h"
#include "app/OutcomeTracker.h"
#include "common/EventManager.h"
#include "common/GameStateManager.h"
#include "controls/DragAlongPlane.h"
#include "gameplay/GoalTrigger.h"
#include "gameplay/InGameUI.h"
#include "gameplay/LevelData.h"
#include "gameplay/MainObjectPulled.h"
#include "gameplay/ObjectToPull.h"
#include "gameplay/Obstacle.h"
#include "gameplay/RopeGenerator.h"
#include "gameplay/RopeHolder.h"
#include "gameplay/RopePuller.h"
#include "gameplay/RopePullerManager.h"
#include "platform/core/Delegate.h"
#include "platform/core/Ref.h"
#include "platform/core/ScreenFit.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/DebugDrawing.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Window.h"
#include "platform/scene/Camera.h"
#include "platform/scene/EnumInfo.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace {

using VORLA_COMMON::EventManager;
using VORLA_COMMON::GameStateManager;

constexpr double kEventSeconds = 10;  // game seconds an event stays listed
// Age only hides a row in the table, so this cap is what bounds the list: the event that makes it
// 201 pushes the oldest out.
constexpr size_t kMaxEvents = 200;
constexpr size_t kTimingHistory = 120;  // frames in the timing graph

// The game time decides how long the row stays visible and the frame decides whether a live reload
// drops it. raisedBy also ends with the position, when the event carried one.
struct ListedEvent {
    double time = 0;
    int64_t frame = 0;
    std::string name, raisedBy;
};

// Gathers events and frame times all the time, but builds its window only while visible. The
// pause, step and time scale controls don't touch the engine: they queue script events that
// TakePlaybackEvents hands over. Edits to objects, components, debug drawing and live reload take
// effect at once, in the middle of Draw.
class ImGuiOverlay final : public DebugOverlay {
public:
    // The ImGui context has to exist before either backend starts. The channels are subscribed to
    // even when a backend fails; the destructor then undoes whatever was done.
    explicit ImGuiOverlay(Window& window) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini left in the working folder
        ImGui::StyleColorsDark();
        sdl_ = ImGui_ImplSDL2_InitForOpenGL(window.Native(), window.GlContext());
        // OpenGL is tried only after SDL succeeded, so gl_ alone tells that both are up, which is
        // what Started relies on.
        gl_ = sdl_ && ImGui_ImplOpenGL3_Init("#version 330 core");
        // No name is given here because the event's own EVENT_TYPE argument supplies it in Raised.
        Watch(EventManager::OnEventRaised, nullptr);
        Watch(Obstacle::OnCrashed, "Obstacle.OnCrashed");
        Watch(MainObjectPulled::OnCutRope, "MainObjectPulled.OnCutRope");
        Watch(MainObjectPulled::OnPullerAttached, "MainObjectPulled.OnPullerAttached");
        Watch(ObjectToPull::OnCutRope, "ObjectToPull.OnCutRope");
        Watch(GoalTrigger::OnCutRope, "GoalTrigger.OnCutRope");
        Watch(GoalTrigger::OnTouchedGoalTrigger, "GoalTrigger.OnTouchedGoalTrigger");
        Watch(InGameUI::OnRetractRopes, "InGameUI.OnRetractRopes");
        Watch(InGameUI::OnClickedRopeBtn, "InGameUI.OnClickedRopeBtn");
        Watch(InGameUI::OnUnClickedRopeBtn, "InGameUI.OnUnClickedRopeBtn");
        Watch(InGameUI::OnCutActiveRopes, "InGameUI.OnCutActiveRopes");
        Watch(RopePuller::OnAddedRope, "RopePuller.OnAddedRope");
        Watch(RopePullerManager::OnAddedRope, "RopePullerManager.OnAddedRope");
        Watch(RopeHolder::OnAddedRope, "RopeHolder.OnAddedRope");
        Watch(RopeGenerator::OnRopePinned, "RopeGenerator.OnRopePinned");
        Watch(RopeGenerator::OnRopeStrained, "RopeGenerator.OnRopeStrained");
        Watch(RopeGenerator::OnRopeSnapped, "RopeGenerator.OnRopeSnapped");
        Watch(LevelData::NoMorePullersLeft, "LevelData.NoMorePullersLeft");
        Watch(LevelData::OnPullerCreated, "LevelData.OnPullerCreated");
        Watch(VORLA_CONTROLS::DragAlongPlane::OnDragStarted, "DragAlongPlane.OnDragStarted");
    }
    // The handlers hold a pointer to this object, so they go first; a raise after this would
    // otherwise call into a dead overlay. The backends then stop in reverse order, each only if it
    // started, while the context they use still exists.
    ~ImGuiOverlay() override {
        for (const auto& unwatch : unwatch_) unwatch();
        if (gl_) ImGui_ImplOpenGL3_Shutdown();
        if (sdl_) ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    // A copy would unsubscribe the same handlers and shut the same backends down a second time.
    ImGuiOverlay(const ImGuiOverlay&) = delete;
    ImGuiOverlay& operator=(const ImGuiOverlay&) = delete;

    bool Started() const { return gl_; }

    // True means the overlay took the event and the game should not get it. While hidden it
    // neither sees nor takes input.
    bool HandleEvent(const SDL_Event& event) override {
        if (!visible) return false;
        ImGui_ImplSDL2_ProcessEvent(&event);
        const ImGuiIO& io = ImGui::GetIO();
        // Only beginnings are taken: a release or a move always reaches the game, so a touch or
        // a key it saw begin also ends there.
        switch (event.type) {
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
            case SDL_KEYDOWN:
            case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
            default: return false;
        }
    }

    void Draw(Engine& engine, const ScreenFit& fit, DebugDrawing& debug) override {
        const FrameTimings& t = engine.LastFrameTimings();
        // Recorded before the visibility check, so the graph already has its history when the
        // window is opened. The counter never wraps itself; only the slot does: frame count 125
        // goes to slot 5.
        timings_[timingAt_++ % kTimingHistory] = static_cast<float>(t.total);
        if (!visible) return;
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        // FirstUseEver places the window once and then leaves it where the user moves it. With no
        // ini file, each run starts from here again.
        ImGui::SetNextWindowPos({8, 8}, ImGuiCond_FirstUseEver);
        // Leaves 8 pixels above and below: a display 720 high gives 704. The floor of 300 keeps
        // the window usable on a very low display.
        ImGui::SetNextWindowSize({360, std::max(300.0f, ImGui::GetIO().DisplaySize.y - 16)}, ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowBgAlpha(0.8f);
        // Begin returns false for a collapsed window, which skips the panels, but End must be
        // called either way.
        if (ImGui::Begin("Ropehaul tools (F1)")) {
            Scene* scene = engine.ActiveScene();
            Timings(engine);
            Playback(engine);
            if (scene) Cursor(*scene, fit);
            if (scene) Game(*scene);
            Events(engine);
            Drawing(debug);
            if (liveReload) Reload(*liveReload);
            if (scene) Objects(*scene, engine);
        }
        ImGui::End();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }

    std::vector<ScriptEvent> TakePlaybackEvents(int64_t frame) override {
        // Stamps the queued clicks with the frame the caller is about to play them in, then
        // empties the queue, so each click is delivered once.
        for (ScriptEvent& e : playback_) e.frame = frame;
        return std::exchange(playback_, {});
    }

private:
    // Lists the channel's raises: a bus event by its name, a gameplay channel by `name`, with
    // the position it carries, if any. Listening changes nothing the game sees: the handler only
    // reads the clock and who is running, and a raise runs the game's handlers in their order
    // wherever it sits among them.
    template <class... Args>
    void Watch(Channel<Args...>& channel, const char* name) {
        // The delegate is kept in the closure below so that the very handler that was subscribed
        // is the one removed. The channel is held by reference and must outlive the overlay.
        auto handler = Delegate<Args...>::FromFunction([this, name](Args... args) { Raised(name, args...); });
        channel.Subscribe(handler);
        unwatch_.push_back([&channel, handler] { channel.Unsubscribe(handler); });
    }

    template <class... Args>
    void Raised(const char* name, const Args&... args) {
        EngineServices* engine = EngineServices::Current();
        // Without a running engine there is no clock or scene to label the event with, so it is
        // dropped.
        if (!engine) return;
        std::string event = name ? name : "";
        std::string detail;
        // Looks at each argument by its type: an EVENT_TYPE replaces the name, a Vec3 adds its
        // position, other types add nothing. A channel without arguments never calls it, hence
        // maybe_unused.
        [[maybe_unused]] auto describe = [&](const auto& arg) {
            using T = std::decay_t<decltype(arg)>;
            if constexpr (std::is_same_v<T, EVENT_TYPE>) event = EnumName(arg);
            if constexpr (std::is_same_v<T, Vec3>) {
                char at[64];
                // For (1, 0, -2.5) this gives " at 1.00, 0.00, -2.50". snprintf cuts a text too
                // long for the buffer instead of overrunning it.
                std::snprintf(at, sizeof at, " at %.2f, %.2f, %.2f", static_cast<double>(arg.x),
                              static_cast<double>(arg.y), static_cast<double>(arg.z));
                detail += at;
            }
        };
        (describe(args), ...);
        const GameTime& time = engine->Time();
        // Must come before the push: the new event may belong to the replay, and its frame would
        // then match the range being erased.
        ForgetReplacedEvents();
        events_.push_back(
            {time.time, time.frameCount, event, Raiser::Now(engine->Scenes().ActiveScene(), {}).Text() + detail});
        if (events_.size() > kMaxEvents) events_.pop_front();
    }

    // A live reload replays the level from its start: what the level raised before was of the
    // course the edit replaced, and the replay raises its own.
    void ForgetReplacedEvents() {
        // Comparing counters makes the erasing happen once per reload, however many events follow.
        // With a start frame of 300, an event of frame 250 stays and those of 300 and 420 go.
        if (!liveReload || liveReload->Reloads() == reloadsSeen_) return;
        reloadsSeen_ = liveReload->Reloads();
        std::erase_if(events_, [&](const ListedEvent& e) { return e.frame >= liveReload->StartFrame(); });
    }

    void Timings(Engine& engine) {
        if (!ImGui::CollapsingHeader("Frame", ImGuiTreeNodeFlags_DefaultOpen)) return;
        const FrameTimings& t = engine.LastFrameTimings();
        const GameTime& time = engine.Time();
        ImGui::Text("frame %lld   game time %.2f s   %.0f fps", static_cast<long long>(time.frameCount),
                    static_cast<double>(time.time), static_cast<double>(ImGui::GetIO().Framerate));
        ImGui::Text("last frame %.2f ms: physics %.2f (%d steps), update %.2f, render %.2f", t.total, t.fixedSteps,
                    t.steps, t.update, t.render);
        std::array<float, kTimingHistory> ordered{};
        // Unrolls the ring so that the graph runs from oldest to newest. After 125 frames,
        // timingAt_ % 120 is 5, the oldest slot, and the last one read is (125 + 119) % 120 = 4,
        // just written. Slots not yet filled are 0 and come first.
        for (size_t i = 0; i < kTimingHistory; ++i) ordered[i] = timings_[(timingAt_ + i) % kTimingHistory];
        // The fixed range up to 33.3 ms, one frame at 30 fps, keeps the heights comparable from
        // one moment to the next; automatic scaling would make a steady run look jagged.
        ImGui::PlotLines("##ms", ordered.data(), static_cast<int>(ordered.size()), 0, "frame ms", 0, 33.3f, {-1, 40});
    }

    void Queue(ScriptEvent::Kind kind, auto set) {
        // Only the kind and what `set` fills in are decided here; the frame is set when the queue
        // is taken.
        ScriptEvent e;
        e.kind = kind;
        set(e);
        playback_.push_back(e);
    }

    void Playback(Engine& engine) {
        if (!ImGui::CollapsingHeader("Pause, step, time scale", ImGuiTreeNodeFlags_DefaultOpen)) return;
        // Read from the engine, not remembered from the last click, so the button and the label
        // also follow a pause that came from elsewhere.
        const bool paused = engine.Playback().Paused();
        if (ImGui::Button(paused ? "Resume" : "Pause")) {
            // Sends the wanted state rather than a toggle, so the same event played twice still
            // ends in that state.
            Queue(ScriptEvent::Kind::Pause, [&](ScriptEvent& e) { e.pause = !paused; });
        }
        for (int frames : {1, 10}) {
            ImGui::SameLine();
            if (ImGui::Button(frames == 1 ? "Step" : "Step 10")) {
                Queue(ScriptEvent::Kind::Step, [&](ScriptEvent& e) { e.steps = frames; });
            }
        }
        ImGui::SameLine();
        ImGui::TextDisabled(paused ? "paused" : "running");
        // Follows the engine except during a drag, when overwriting the value would pull the
        // slider back under the mouse. sliding_ is from the previous frame, so on the frame of
        // release the chosen value is still intact for SetScale below.
        if (!sliding_) scale_ = engine.Time().timeScale;
        ImGui::SliderFloat("time scale", &scale_, 0.0f, 4.0f, "%.2f");
        sliding_ = ImGui::IsItemActive();
        // One event when the slider is let go, not one a frame while it moves.
        if (ImGui::IsItemDeactivatedAfterEdit()) SetScale(scale_);
        for (float preset : {0.1f, 0.25f, 0.5f, 1.0f, 2.0f}) {
            // Puts the presets on one row: the first starts a new line, the others join it. The
            // exact comparison works because both sides are the same literal.
            if (preset != 0.1f) ImGui::SameLine();
            char label[16];
            std::snprintf(label, sizeof(label), "%gx", static_cast<double>(preset));
            if (ImGui::Button(label)) SetScale(preset);
        }
    }

    void SetScale(float scale) {
        Queue(ScriptEvent::Kind::TimeScale, [&](ScriptEvent& e) { e.timeScale = scale; });
    }

    void Cursor(Scene& scene, const ScreenFit& fit) {
        if (!ImGui::CollapsingHeader("Under the cursor", ImGuiTreeNodeFlags_DefaultOpen)) return;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        // SDL reports window coordinates, while the camera's rays and the coordinates shown here
        // are in the fitted screen's.
        const Vec2 screen = fit.WindowToScreen({static_cast<float>(mx), static_cast<float>(my)});
        ImGui::Text("screen %.0f, %.0f", static_cast<double>(screen.x), static_cast<double>(screen.y));
        Camera* camera = Camera::Main(scene);
        if (!camera) return;
        const Ray ray = camera->ScreenPointToRay(screen);
        // A ray almost parallel to the ground would divide by nearly zero and give a point
        // absurdly far off.
        if (std::abs(ray.direction.y) > 1e-4f) {
            // Solves origin.y + d * direction.y = 0 for the plane y = 0: from height 10 with
            // direction.y -0.5, d is 20. A negative d means the plane lies behind the camera, so
            // no point is shown.
            const float d = -ray.origin.y / ray.direction.y;
            if (d > 0) {
                const Vec3 p = ray.GetPoint(d);
                ImGui::Text("ground plane: \"tapWorld\": [%.2f, 0, %.2f]", static_cast<double>(p.x),
                            static_cast<double>(p.z));
            }
        }
        PhysicsWorld* physics = scene.FindSystem<PhysicsWorld>();
        // Triggers are included on purpose, since they are often invisible and this is how to find
        // them. A scene without a physics world ends up as "no collider", like a miss.
        auto hit = physics ? physics->Raycast(ray, PhysicsWorld::kUnbounded, LayerMask::All(), QueryTriggers::Collide)
                           : std::nullopt;
        if (!hit) {
            ImGui::TextDisabled("no collider");
            return;
        }
        ImGui::Text("hit [%.2f, %.2f, %.2f] at %.1f m", static_cast<double>(hit->point.x),
                    static_cast<double>(hit->point.y), static_cast<double>(hit->point.z),
                    static_cast<double>(hit->distance));
        ImGui::Text("object %s%s", hit->object->Path().c_str(), hit->collider->isTrigger ? " (trigger)" : "");
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Middle)) selected_ = hit->object;
        ImGui::TextDisabled("middle click selects it below");
    }

    void Game(Scene& scene) {
        if (!ImGui::CollapsingHeader("Game", ImGuiTreeNodeFlags_DefaultOpen)) return;
        ImGui::Text("scene %s", scene.Name().c_str());
        if (GameStateManager* state = GameStateManager::Instance.Get()) {
            ImGui::Text("state %s", std::string(EnumName(state->gameState)).c_str());
        }
    }

    void Events(Engine& engine) {
        // Done before the header check, so a replaced course is dropped even while the section is
        // folded.
        ForgetReplacedEvents();
        if (!ImGui::CollapsingHeader("Events", ImGuiTreeNodeFlags_DefaultOpen)) return;
        const double now = engine.Time().time;
        // EndTable may only be called when BeginTable returned true, so it sits inside the block,
        // unlike the window's End.
        if (ImGui::BeginTable("events", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY | ImGuiTableFlags_Resizable,
                              {0, 130})) {
            ImGui::TableSetupColumn("frame", ImGuiTableColumnFlags_WidthFixed, 50);
            ImGui::TableSetupColumn("event", ImGuiTableColumnFlags_WidthFixed, 200);
            ImGui::TableSetupColumn("raised by");
            // Newest first, so the latest event is in view without scrolling.
            for (auto e = events_.rbegin(); e != events_.rend(); ++e) {
                // Rows are skipped, not erased. At game time 42 an event of 33 is shown and one of
                // 31.5 is not; one of 50 comes from before the clock went back.
                if (e->time > now || now - e->time > kEventSeconds) continue;  // another scene's, or old
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::Text("%lld", static_cast<long long>(e->frame));
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(e->name.c_str());
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(e->raisedBy.c_str());
            }
            ImGui::EndTable();
        }
    }

    void Drawing(DebugDrawing& debug) {
        if (!ImGui::CollapsingHeader("Debug drawing (F2-F6)")) return;
        for (size_t i = 0; i < std::size(DebugDrawing::kNames); ++i) {
            if (i) ImGui::SameLine();
            // Bit i of the mask belongs to kNames[i]. The box is read afresh each frame, and a
            // click flips just that bit: with a mask of 5, clicking box 1 gives 7.
            bool on = (debug.categories >> i) & 1u;
            if (ImGui::Checkbox(std::string(DebugDrawing::kNames[i]).c_str(), &on)) debug.categories ^= 1u << i;
        }
    }

    void Reload(LiveReload& reload) {
        if (!ImGui::CollapsingHeader("Live reload", ImGuiTreeNodeFlags_DefaultOpen)) return;
        ImGui::Checkbox("reload the level when its files change", &reload.enabled);
        ImGui::Text("%s: %zu files watched, %d reloads", reload.Scene().c_str(), reload.WatchedFiles().size(),
                    reload.Reloads());
        // Refers to the item drawn last, the line with the file count, so nothing may be drawn
        // between the two.
        if (ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            for (const std::string& f : reload.WatchedFiles()) ImGui::TextUnformatted(f.c_str());
            ImGui::EndTooltip();
        }
        if (!reload.Error().empty()) {
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 0.4f, 0.4f, 1));
            // The message goes through "%s" because a percent sign in it would otherwise be read
            // as a format.
            ImGui::TextWrapped("%s", reload.Error().c_str());
            ImGui::PopStyleColor();
        }
    }

    void Objects(Scene& scene, Engine& engine) {
        if (!ImGui::CollapsingHeader("Objects", ImGuiTreeNodeFlags_DefaultOpen)) return;
        if (ImGui::BeginChild("tree", {0, 160}, true)) {
            // The tree is drawn before the inspector, so a click on an object shows its fields in
            // the same frame.
            for (SceneObject* root : scene.Roots()) Tree(*root);
        }
        // EndChild is needed whatever BeginChild returned.
        ImGui::EndChild();
        // The reference is resolved again on each draw, and nothing is inspected when it yields no
        // object.
        if (SceneObject* o = selected_.Get()) Inspector(*o, engine);
    }

    // Draws the object and, if its node is open, its children by recursion, so folded branches
    // cost nothing.
    void Tree(SceneObject& o) {
        const auto& children = o.GetTransform().Children();
        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
        if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
        if (selected_.Get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
        // Greys an object by its own flag only, not its parents'. The flag doesn't change before
        // the matching pop, which keeps the style stack balanced.
        if (!o.ActiveSelf()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        // The object's address is the node's identity, so siblings of the same name open and close
        // separately.
        const bool open = ImGui::TreeNodeEx(&o, flags, "%s", o.name.c_str());
        if (!o.ActiveSelf()) ImGui::PopStyleColor();
        // A click on the arrow only folds or unfolds; a click elsewhere on the row selects.
        if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = &o;
        if (open) {
            for (Transform* child : children) Tree(child->Object());
            ImGui::TreePop();
        }
    }

    void Inspector(SceneObject& o, Engine& engine) {
        ImGui::Text("%s", o.Path().c_str());
        bool active = o.ActiveSelf();
        // Applied directly to the running scene, not queued like the playback controls.
        if (ImGui::Checkbox("active", &active)) o.SetActive(active);
        if (!error_.empty()) ImGui::TextColored({1, 0.4f, 0.3f, 1}, "%s", error_.c_str());
        for (const auto& owned : o.Components()) {
            Component* c = owned.get();
            // typeid of the dereferenced pointer gives the component's actual class rather than
            // Component. A class missing from the registry has no field list and is left out.
            const TypeInfo* type = TypeRegistry::Get().Find(std::type_index(typeid(*c)));
            if (!type) continue;
            // Keeps widgets apart when two components share a type or a field name; ImGui would
            // otherwise treat equal labels as one control.
            ImGui::PushID(c);
            if (ImGui::TreeNodeEx(type->name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                bool enabled = c->Enabled();
                if (ImGui::Checkbox("enabled", &enabled)) c->SetEnabled(enabled);
                for (const FieldInfo& f : type->fields) Field(*c, *type, f, o.Path(), engine.Project());
                ImGui::TreePop();
            }
            ImGui::PopID();
        }
    }

    // One field, shown as what its codec writes and changed through its codec's read.
    void Field(Component& c, const TypeInfo& type, const FieldInfo& f, const std::string& where,
               const ProjectSettings& project) {
        // Read again on each draw, so the inspector follows values the game itself changes.
        const Json value = f.write(c);
        const char* label = f.name.c_str();
        std::optional<Json> next;
        // The order of these tests matters: is_number is also true for integers, so integers have
        // to be picked out before it.
        if (!EditableLive(f)) {
            ImGui::TextDisabled("%s: %s", label, value.dump().c_str());
        } else if (value.is_boolean()) {
            bool b = value.get<bool>();
            if (ImGui::Checkbox(label, &b)) next = b;
        } else if (value.is_number_integer()) {
            int i = value.get<int>();
            // A typed number counts only on Enter, so half-typed values never reach the game. The
            // buttons step by 1, or by 10 with Ctrl held.
            if (ImGui::InputInt(label, &i, 1, 10, ImGuiInputTextFlags_EnterReturnsTrue)) next = i;
        } else if (value.is_number()) {
            float x = value.get<float>();
            // One pixel of drag changes the value by 1 %, at least 0.01: 50 moves by 0.5, while
            // 0.2 and 0 move by 0.01. Equal limits of 0 mean no limits. Unlike the integers, each
            // change is applied during the drag.
            if (ImGui::DragFloat(label, &x, std::max(0.01f, std::abs(x) * 0.01f), 0, 0, "%.3f")) next = x;
        } else {
            // Text, vectors, colours, lists: as JSON, applied when Enter is pressed.
            const std::string key = std::to_string(reinterpret_cast<uintptr_t>(&c)) + f.name;
            // The text has to survive between frames while it is typed. The component's address in
            // the key separates fields of the same name on different components.
            std::string& text = drafts_[key];
            // Refreshes the draft from the live value unless this field is being typed in; without
            // the check each frame would wipe out the typing.
            if (editing_ != key) text = value.dump();
            if (ImGui::InputText(label, &text, ImGuiInputTextFlags_EnterReturnsTrue)) {
                try {
                    // A string needs its quotes here and a vector its brackets. Input such as "[1,
                    // 2" throws, `next` stays empty and the field keeps its value.
                    next = Json::parse(text);
                } catch (const Json::parse_error&) {
                    error_ = f.name + ": not valid JSON";
                }
            }
            // Asks about the InputText just drawn. Only the field that holds editing_ may clear
            // it, since every other text field passes here inactive in the same frame. Once
            // cleared, the draft shows the field's real value again.
            if (ImGui::IsItemActive()) {
                editing_ = key;
            } else if (editing_ == key) {
                editing_.clear();
            }
        }
        // The single place where an edit is written. Its result replaces the previous message,
        // which Inspector shows above the components from the next frame on.
        if (next) error_ = EditField(c, type, f, *next, where, project);
    }

    bool sdl_ = false, gl_ = false;
    std::vector<std::function<void()>> unwatch_;
    std::deque<ListedEvent> events_;
    int reloadsSeen_ = 0;
    std::vector<ScriptEvent> playback_;
    std::array<float, kTimingHistory> timings_{};
    // Counts all frames drawn, not the slot; it is reduced modulo the ring size where it is used.
    size_t timingAt_ = 0;
    float scale_ = 1;
    bool sliding_ = false;
    Ref<SceneObject> selected_;
    // Unfinished texts by component address and field name; editing_ holds the key of the one
    // being typed, or is empty.
    std::map<std::string, std::string> drafts_;
    std::string editing_;
    std::string error_;
};

}  // namespace

std::unique_ptr<DebugOverlay> DebugOverlay::Create(Window& window) {
    auto overlay = std::make_unique<ImGuiOverlay>(window);
    // When a backend didn't start, the destructor cleans up the half-built overlay and the caller
    // gets null, the same answer as from a build without ImGui.
    if (!overlay->Started()) return nullptr;
    return overlay;
}
