/*
 * Translates button presses, which arrive with a colour name, into static channels, and writes the
 * level's numbers and texts into labels. A press also hands its listeners a callback; running it
 * changes the label of the button pressed last. OnCreate publishes Instance so that LevelData can
 * update the counter, and OnStart in turn reads LevelData through its own Instance.
 */
#include "gameplay/InGameUI.h"

#include "gameplay/LevelData.h"
#include "platform/ui/TextLabel.h"

REGISTER_COMPONENT(InGameUI)

InstanceRef<InGameUI> InGameUI::Instance;
Channel<> InGameUI::OnRetractRopes;
Channel<ROPE_PULLER_COLOR, Callback> InGameUI::OnClickedRopeBtn;
Channel<ROPE_PULLER_COLOR> InGameUI::OnUnClickedRopeBtn;
Channel<> InGameUI::OnCutActiveRopes;

void InGameUI::Reflect(TypeBuilder<InGameUI>& type) {
    type.Doc("The in-level interface: rope buttons by colour (bind press to OnClickRopePullerBtn and release to "
             "OnUnClickRopePullerBtn with \"Red\", \"Green\" or \"Blue\"), the retract and cut buttons, the counter of "
             "pullers left and the level caption. It doesn't look at the game state.");
    type.Field("btnTexts", &InGameUI::btnTexts, "label of each rope button, by colour: RED 0, GREEN 1, BLUE 2");
    type.Field("peopleCountText", &InGameUI::peopleCountText, "counter of pullers left, shown as \"x3\"");
    type.Field("levelText", &InGameUI::levelText, "the level caption, set from LevelData.levelText");
    type.Field("currentRopeColor", &InGameUI::currentRopeColor, "colour of the rope button pressed last");
    type.Method("OnClickRopePullerBtn", &InGameUI::OnClickRopePullerBtn, "a rope button was pressed");
    type.Method("OnUnClickRopePullerBtn", &InGameUI::OnUnClickRopePullerBtn, "a rope button was released");
    type.Method("OnClickRetractRopes", &InGameUI::OnClickRetractRopes, "the retract button");
    type.Method("OnClickCutRopes", &InGameUI::OnClickCutRopes, "the cut button");
    type.Method("UpdatePeopleCountText", &InGameUI::UpdatePeopleCountText, "show this many pullers left");
}

ROPE_PULLER_COLOR InGameUI::ColorOf(const std::string& name) {
    if (name == "Blue") return BLUE;
    if (name == "Green") return GREEN;
    return RED;
}

void InGameUI::OnCreate() { Instance = this; }

void InGameUI::OnStart() {
    // LevelData sets its Instance in OnCreate, so it must have been created before this runs.
    // Without it the counter and caption keep the text they were authored with.
    LevelData* level = LevelData::Instance.Require("LevelData", "InGameUI");
    if (!level) return;
    UpdatePeopleCountText(level->numOfPuller);
    // A level whose pullers are all placed for the player has nothing to count: "x0" from the
    // first frame reads as if the player had already used them up.
    if (level->numOfPuller == 0) {
        // Switches off the object that holds the label, not just its text; UpdatePeopleCountText
        // sets text only and doesn't bring it back.
        if (TextLabel* label = peopleCountText.Get()) label->Object().SetActive(false);
    }
    if (TextLabel* caption = levelText.Get()) caption->SetText(level->levelText);
}

void InGameUI::UpdatePeopleCountText(int32_t count) {
    if (TextLabel* label = peopleCountText.Get()) label->SetText("x" + std::to_string(count));
}

void InGameUI::OnClickRopePullerBtn(std::string clr) {
    ROPE_PULLER_COLOR colour = ColorOf(clr);
    // Stored before the raise because a listener may run the callback straight away, and
    // AfterCreateRope takes the colour from this field, not from an argument.
    currentRopeColor = colour;
    OnClickedRopeBtn.Raise(colour, Callback::Bind<&InGameUI::AfterCreateRope>(this));
}

// Leaves currentRopeColor alone, so a callback that runs after the release still finds the button
// that was pressed.
void InGameUI::OnUnClickRopePullerBtn(std::string clr) { OnUnClickedRopeBtn.Raise(ColorOf(clr)); }

void InGameUI::OnClickRetractRopes() { OnRetractRopes.Raise(); }

void InGameUI::OnClickCutRopes() { OnCutActiveRopes.Raise(); }

void InGameUI::AfterCreateRope() {
    auto index = static_cast<size_t>(currentRopeColor);
    // The enum value is the index, so GREEN (1) needs at least two entries. A list that is too
    // short and an empty reference both end as null and share the error below; a negative value
    // would become a huge size_t and fail the same bound check.
    TextLabel* label = index < btnTexts.size() ? btnTexts[index].Get() : nullptr;
    if (!label) {
        Log::Error("InGameUI: btnTexts has no label for " + std::string(EnumName(currentRopeColor)));
        return;
    }
    label->SetText("PULL ROPE");
}
