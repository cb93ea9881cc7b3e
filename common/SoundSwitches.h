#pragma once
// SoundSwitches: the player's sound and music switches, kept in the settings store beside the
// level number (1 on, 0 off; on when absent) so they outlast the level and the run. Before the
// first frame — after the SoundManager was created and set its own volumes — it applies them
// through the SoundManager's own operations (StopSfx / StopMusic, PlaySfx / PlayMusic); the
// toggle handlers, bound to buttons, flip one, store it and apply it at once. Optional labels
// show the state.
#include <string>

#include "platform/scene/Component.h"

class TextLabel;

namespace VORLA_COMMON {

class SoundSwitches : public Component {
public:
    static void Reflect(TypeBuilder<SoundSwitches>& type);

    std::string keySfx = "sfxOn";
    std::string keyMusic = "musicOn";
    Ref<TextLabel> sfxLabel;
    Ref<TextLabel> musicLabel;
    std::string sfxOnText = "SOUND ON";
    std::string sfxOffText = "SOUND OFF";
    std::string musicOnText = "MUSIC ON";
    std::string musicOffText = "MUSIC OFF";
    bool sfxOn = true;
    bool musicOn = true;

    void ToggleSfx();
    void ToggleMusic();

protected:
    void OnStart() override;

private:
    void Apply();
};

}  // namespace VORLA_COMMON
