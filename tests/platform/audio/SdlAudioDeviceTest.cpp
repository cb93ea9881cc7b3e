#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/audio/SdlAudioDevice.h"

// However much the game hands over (a stall makes a frame long), the queue never holds more
// than the latency cap: sound stays in step with the picture instead of trailing it.
TEST(SdlAudioDevice, KeepsTheQueueWithinTheLatencyCap) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string why;
    auto device = SdlAudioDevice::Open(why);
    if (!device) GTEST_SKIP() << "no SDL audio device here: " << why;
    const size_t cap = static_cast<size_t>(SdlAudioDevice::kMaxLatencySeconds *
                                           static_cast<float>(device->SampleRate()));
    std::vector<float> frame(735 * 2, 0.25f);  // one 60 Hz frame of sound
    for (int i = 0; i < 120; ++i) {
        device->Queue(frame.data(), 735);
        ASSERT_LE(device->QueuedFrames(), cap + 735) << "after " << i + 1 << " frames";
    }
    EXPECT_GT(device->QueuedFrames(), 0u);
}
