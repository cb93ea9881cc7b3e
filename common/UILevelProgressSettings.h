#pragma once
// UILevelProgressSettings: dresses the level progress strip once, before the first frame, from
// statuses the level scene sets: ticks and crosses shown or hidden, stage markers and the lines
// between them tinted by their status. It computes nothing from the game's progress and never
// changes the strip afterwards.
//
// Each list is walked over its own indices (allTicks, allCrosses, stagesStatus,
// stagesLineStatus); an index its partner list lacks, or whose widget is missing, is skipped and
// the rest of the strip is still dressed.
#include <cstdint>
#include <vector>

#include "platform/core/ColorRGBA.h"
#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"

class Image;

namespace VORLA_COMMON {

class UILevelProgressSettings : public Component {
public:
    enum STAGE_STATUS : int32_t {
        INCOMPLETE = 0,
        COMPLETE = 1,
        CURRENT = 2,
    };

    static void Reflect(TypeBuilder<UILevelProgressSettings>& type);
    static InstanceRef<UILevelProgressSettings> Instance;

    std::vector<Ref<SceneObject>> allTicks;
    std::vector<bool> ticksStatus;
    std::vector<Ref<SceneObject>> allCrosses;
    std::vector<bool> crossesStatus;
    std::vector<STAGE_STATUS> stagesStatus;
    std::vector<Ref<Image>> stagesUI;
    std::vector<STAGE_STATUS> stagesLineStatus;
    std::vector<Ref<Image>> stageLinesUI;
    ColorRGBA activeStageColor{1.0f, 0.8f, 0.2f, 1.0f};
    ColorRGBA completedStageColor{0.3f, 0.8f, 0.35f, 1.0f};
    ColorRGBA incompleteStageColor{0.55f, 0.55f, 0.55f, 1.0f};

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void SetupUI();
    void Tint(const std::vector<STAGE_STATUS>& statuses, const std::vector<Ref<Image>>& widgets) const;
};

}  // namespace VORLA_COMMON

REFLECT_ENUM(VORLA_COMMON::UILevelProgressSettings::STAGE_STATUS, INCOMPLETE, COMPLETE, CURRENT)
