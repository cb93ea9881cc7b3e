#pragma once
// InGameUI: the in-level interface — one button per rope colour, the retract and cut buttons,
// the counter of pullers left and the level caption. It acts on nothing itself: every button
// becomes a channel that the pullers, rope holders, ropes and the pulled object listen to.
#include <string>
#include <vector>

#include "gameplay/RopePullerColor.h"
#include "platform/core/Channel.h"
#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"

class TextLabel;

class InGameUI : public Component {
public:
    static void Reflect(TypeBuilder<InGameUI>& type);
    static InstanceRef<InGameUI> Instance;

    using RetractRopes = Delegate<>;
    using ClickedRopeBtn = Delegate<ROPE_PULLER_COLOR, Callback>;
    using UnClickedRopeBtn = Delegate<ROPE_PULLER_COLOR>;
    using CutActiveRopes = Delegate<>;
    static Channel<> OnRetractRopes;
    static Channel<ROPE_PULLER_COLOR, Callback> OnClickedRopeBtn;
    static Channel<ROPE_PULLER_COLOR> OnUnClickedRopeBtn;
    static Channel<> OnCutActiveRopes;

    std::vector<Ref<TextLabel>> btnTexts;  // indexed by ROPE_PULLER_COLOR
    Ref<TextLabel> peopleCountText;
    Ref<TextLabel> levelText;
    ROPE_PULLER_COLOR currentRopeColor = RED;

    void OnClickRopePullerBtn(std::string clr);
    void OnUnClickRopePullerBtn(std::string clr);
    void OnClickRetractRopes();
    void OnClickCutRopes();
    void UpdatePeopleCountText(int32_t count);

    // "Blue" and "Green" by exact comparison; anything else is RED.
    static ROPE_PULLER_COLOR ColorOf(const std::string& name);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void AfterCreateRope();
};
