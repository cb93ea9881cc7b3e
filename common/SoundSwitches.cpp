/*
 * Keeps two on/off flags in step with the settings store, the SoundManager and the labels. OnStart
 * reads both flags from the store; each toggle flips its flag and writes it back; all three end in
 * Apply, which pushes both flags outward. The flags are the source of truth here: the volumes and
 * label texts are set from them and never read back.
 */
#include "common/SoundSwitches.h"

#include "common/SoundManager.h"
#include "platform/scene/EngineServices.h"
#include "platform/services/ISettingsStore.h"
#include "platform/ui/TextLabel.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(SoundSwitches)

void SoundSwitches::Reflect(TypeBuilder<SoundSwitches>& type) {
    type.Doc("The sound and music switches, stored under keySfx and keyMusic (1 on, 0 off, on when absent) and applied "
             "before the first frame through the SoundManager's StopSfx/PlaySfx and StopMusic/PlayMusic; ToggleSfx and "
             "ToggleMusic (for buttons) flip, store and apply one.");
    type.Field("keySfx", &SoundSwitches::keySfx, "settings key of the sound switch");
    type.Field("keyMusic", &SoundSwitches::keyMusic, "settings key of the music switch");
    type.Field("sfxLabel", &SoundSwitches::sfxLabel, "label showing the sound switch (may be empty)");
    type.Field("musicLabel", &SoundSwitches::musicLabel, "label showing the music switch (may be empty)");
    type.Field("sfxOnText", &SoundSwitches::sfxOnText, "sound label text when on");
    type.Field("sfxOffText", &SoundSwitches::sfxOffText, "sound label text when off");
    type.Field("musicOnText", &SoundSwitches::musicOnText, "music label text when on");
    type.Field("musicOffText", &SoundSwitches::musicOffText, "music label text when off");
    type.Field("sfxOn", &SoundSwitches::sfxOn, "the sound switch");
    type.Field("musicOn", &SoundSwitches::musicOn, "the music switch");
    type.Method("ToggleSfx", &SoundSwitches::ToggleSfx, "flip, store and apply the sound switch");
    type.Method("ToggleMusic", &SoundSwitches::ToggleMusic, "flip, store and apply the music switch");
}

// This can't move to OnCreate: SoundManager's OnCreate sets the effects volume to 1, and could run
// later and undo a stored mute.
void SoundSwitches::OnStart() {
    ISettingsStore& settings = GetEngine().Settings();
    // An absent key counts as 1, so a first run has sound. Any number but 0 means on: a stored 2
    // reads as on.
    sfxOn = settings.Find(keySfx).value_or(1) != 0;
    musicOn = settings.Find(keyMusic).value_or(1) != 0;
    Apply();
}

void SoundSwitches::ToggleSfx() {
    sfxOn = !sfxOn;
    GetEngine().Settings().SetInt(keySfx, sfxOn ? 1 : 0);
    Apply();
}

void SoundSwitches::ToggleMusic() {
    musicOn = !musicOn;
    GetEngine().Settings().SetInt(keyMusic, musicOn ? 1 : 0);
    Apply();
}

// Both switches are applied even when one changed. That is harmless, as the manager's calls only
// set a volume to 0 or 1 and don't restart playback.
void SoundSwitches::Apply() {
    if (SoundManager* sound = SoundManager::Instance.Require("SoundManager", "SoundSwitches")) {
        if (sfxOn) sound->PlaySfx();
        else sound->StopSfx();
        if (musicOn) sound->PlayMusic();
        else sound->StopMusic();
    }
    // Outside the block above, so the labels follow the flags even when there is no SoundManager.
    if (TextLabel* l = sfxLabel.Get()) l->text = sfxOn ? sfxOnText : sfxOffText;
    if (TextLabel* l = musicLabel.Get()) l->text = musicOn ? musicOnText : musicOffText;
}

}  // namespace VORLA_COMMON
