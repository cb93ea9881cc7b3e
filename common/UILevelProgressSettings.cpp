/*
 * Pushes lists of flags and statuses onto lists of interface objects, paired by index. OnStart
 * calls SetupUI, which shows or hides the marks through ShowByFlags and colours the markers and
 * lines through Tint. It isn't repeated each frame, so a later change to the lists shows only
 * after another SetupUI.
 */
#include "common/UILevelProgressSettings.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(UILevelProgressSettings)

InstanceRef<UILevelProgressSettings> UILevelProgressSettings::Instance;

void UILevelProgressSettings::Reflect(TypeBuilder<UILevelProgressSettings>& type) {
    type.Doc("Dresses the level progress strip before the first frame: ticks and crosses shown by their flags, "
             "stage markers and connecting lines tinted by their STAGE_STATUS (INCOMPLETE, COMPLETE, CURRENT).");
    type.Field("allTicks", &UILevelProgressSettings::allTicks, "the tick marks");
    type.Field("ticksStatus", &UILevelProgressSettings::ticksStatus, "visibility of each tick, by index");
    type.Field("allCrosses", &UILevelProgressSettings::allCrosses, "the cross marks");
    type.Field("crossesStatus", &UILevelProgressSettings::crossesStatus, "visibility of each cross, by index");
    type.Field("stagesStatus", &UILevelProgressSettings::stagesStatus, "status of each stage marker, by index");
    type.Field("stagesUI", &UILevelProgressSettings::stagesUI, "the stage markers (Image)");
    type.Field("stagesLineStatus", &UILevelProgressSettings::stagesLineStatus, "status of each connecting line");
    type.Field("stageLinesUI", &UILevelProgressSettings::stageLinesUI, "the connecting lines (Image)");
    type.Field("activeStageColor", &UILevelProgressSettings::activeStageColor, "tint of CURRENT");
    type.Field("completedStageColor", &UILevelProgressSettings::completedStageColor, "tint of COMPLETE");
    type.Field("incompleteStageColor", &UILevelProgressSettings::incompleteStageColor, "tint of INCOMPLETE");
}

void UILevelProgressSettings::OnCreate() { Instance = this; }

void UILevelProgressSettings::OnStart() { SetupUI(); }

namespace {
// The two lists may differ in length: with 5 marks and 3 flags, marks 3 and 4 keep the visibility
// they had, and surplus flags are ignored. Empty references are skipped.
void ShowByFlags(const std::vector<Ref<SceneObject>>& marks, const std::vector<bool>& flags) {
    for (size_t i = 0; i < marks.size(); ++i) {
        if (i >= flags.size()) continue;
        if (SceneObject* o = marks[i].Get()) o->SetActive(flags[i]);
    }
}
}  // namespace

// Serves both the markers and the lines, which share the three colours. Only indices present in
// both lists are handled: with 4 statuses and 3 widgets the last status is dropped, and a widget
// without a status keeps its colour.
void UILevelProgressSettings::Tint(const std::vector<STAGE_STATUS>& statuses,
                                   const std::vector<Ref<Image>>& widgets) const {
    for (size_t i = 0; i < statuses.size(); ++i) {
        if (i >= widgets.size()) continue;
        Image* image = widgets[i].Get();
        if (!image) continue;
        switch (statuses[i]) {
            case INCOMPLETE: image->SetColor(incompleteStageColor); break;
            case COMPLETE: image->SetColor(completedStageColor); break;
            case CURRENT: image->SetColor(activeStageColor); break;
            default: break;  // not a status: the colour stays
        }
    }
}

// The four calls work on separate pairs of lists, and none uses another's result, so a short or
// empty pair doesn't affect the rest.
void UILevelProgressSettings::SetupUI() {
    ShowByFlags(allTicks, ticksStatus);
    ShowByFlags(allCrosses, crossesStatus);
    Tint(stagesStatus, stagesUI);
    Tint(stagesLineStatus, stageLinesUI);
}

}  // namespace VORLA_COMMON
