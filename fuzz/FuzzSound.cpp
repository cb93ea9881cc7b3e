// Sound files (WAV through SDL): bytes either decode into a clip the mixer can play, or stop
// with a LoadError.
#include <cmath>

#include "FuzzSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/scene/LoadError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AudioClip clip;
    try {
        clip = AudioClip::Decode(fuzz::Bytes(data, size), "fuzz", "fuzz.wav");
    } catch (const LoadError&) {
        return 0;
    }
    if (clip.channels < 1 || clip.channels > 2 || clip.samples.size() % static_cast<size_t>(clip.channels) != 0) {
        fuzz::Broken("a clip with a bad channel layout");
    }
    if (clip.sampleRate < 8000 || clip.sampleRate > 192000) fuzz::Broken("a clip with a bad sample rate");
    for (float s : clip.samples) {
        if (!(s >= -1.0f && s <= 1.0f)) fuzz::Broken("a sample outside [-1, 1]");
    }
    return 0;
}
