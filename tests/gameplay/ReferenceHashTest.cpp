#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>

#include "app/Application.h"
#include "tests/support/TestEngine.h"

// The state of a reference level after a fixed replay, pinned as a hash of its dump. Anything
// that changes the simulation — physics, ropes, gameplay rules, level values — changes it; when
// the change is meant, run this test, check the level still plays (the solution tests), and pin
// the new value in the same commit, saying why.
namespace {
uint64_t Fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}
}  // namespace

TEST(ReferenceHash, Level1After300FramesOfItsWinningScript) {
    TempDir data;
    std::ostringstream out;
    ::testing::internal::CaptureStderr();
    int code = RunApplication({"--headless", "--scene", "_Level1", "--input",
                               std::string(ROPEHAUL_SOURCE_DIR) + "/levels/solutions/_Level1.win.jsonl", "--frames",
                               "300", "--data-dir", data.Path(), "--dump", data.File("d.json")},
                              out);
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, 0);
    char hex[32];
    std::snprintf(hex, sizeof(hex), "%016llx",
                  static_cast<unsigned long long>(Fnv1a(ReadTextFile(data.File("d.json")))));
    EXPECT_STREQ(hex, "48c94d4f2ac2ab69");
}
