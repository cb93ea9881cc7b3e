#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "platform/core/Trig.h"

// The same bits on every platform is the point of Trig: these results are pinned, so a change
// that moves them (a C library call or a fused multiply-add creeping in, a "faster" polynomial)
// fails here. The browser test checks that the browser build gives the same game.
TEST(Trig, ResultsArePinnedToTheBit) {
    struct Case {
        const char* name;
        double (*f)(double);
        double x;
        uint64_t bits;
    } cases[] = {
        {"Sin", Trig::Sin, 0.5, 0x3fdeaee8744b05f0},
        {"Sin", Trig::Sin, -2.0, 0xbfed18f6ead1b446},
        {"Sin", Trig::Sin, 3.14159265358979, 0x3ced1a62633145c0},
        {"Sin", Trig::Sin, 1e5, 0x3fa24daa9c527e96},
        {"Cos", Trig::Cos, 0.5, 0x3fec1528065b7d50},
        {"Cos", Trig::Cos, 100.25, 0x3feebec72ba6b0ec},
        {"Tan", Trig::Tan, -2.0, 0x40017af62e0950f8},
        {"Tan", Trig::Tan, 100.25, 0xbfd278694556d190},
        {"Atan", Trig::Atan, 0.5, 0x3fddac670561bb4f},
        {"Atan", Trig::Atan, 100.25, 0x3ff8f92010a9ab6d},
        {"Asin", Trig::Asin, 0.3, 0x3fd380159e14f6ff},
        {"Asin", Trig::Asin, -0.99, 0xbff6de3c6f33d51d},
        {"Acos", Trig::Acos, 0.3, 0x3ff441f5ecbeef58},
        {"Acos", Trig::Acos, -0.99, 0x4008001be1bc011b},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::bit_cast<uint64_t>(c.f(c.x)), c.bits) << c.name << "(" << c.x << ")";
    }
    EXPECT_EQ(std::bit_cast<uint64_t>(Trig::Atan2(-3.0, -4.0)), 0xc003fc176b7a8560u);
}

// The float versions are what the simulation calls: over the ranges it uses they are the
// correctly rounded values (long double's, rounded once), so switching to them changed a
// level's course only where the C library was off by an ulp.
TEST(Trig, FloatVersionsAreCorrectlyRounded) {
    struct Case {
        const char* name;
        float (*ours)(float);
        long double (*exact)(long double);
        float from, to;
    } cases[] = {
        {"Sin", Trig::Sin, [](long double x) { return std::sin(x); }, -100, 100},
        {"Cos", Trig::Cos, [](long double x) { return std::cos(x); }, -100, 100},
        {"Tan", Trig::Tan, [](long double x) { return std::tan(x); }, -10, 10},
        {"Asin", Trig::Asin, [](long double x) { return std::asin(x); }, -1, 1},
        {"Acos", Trig::Acos, [](long double x) { return std::acos(x); }, -1, 1},
        {"Atan", Trig::Atan, [](long double x) { return std::atan(x); }, -50, 50},
    };
    constexpr int kSteps = 20000;
    for (const Case& c : cases) {
        int wrong = 0;
        for (int i = 0; i <= kSteps; ++i) {
            const float x = c.from + (c.to - c.from) * static_cast<float>(i) / kSteps;
            if (c.ours(x) != static_cast<float>(c.exact(x))) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << c.name;
    }
    int wrong = 0;
    for (int i = 0; i <= 200; ++i) {
        for (int j = 0; j <= 200; ++j) {
            const float y = -10.0f + 0.1f * static_cast<float>(i), x = -10.0f + 0.1f * static_cast<float>(j);
            if (Trig::Atan2(y, x) != static_cast<float>(std::atan2(static_cast<long double>(y), x))) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "Atan2";
}

TEST(Trig, SpecialValuesAsInC) {
    const double inf = std::numeric_limits<double>::infinity(), pi = 3.14159265358979311600;
    struct Case {
        const char* what;
        double got, expected;
    } cases[] = {
        {"Atan2(+0, -0)", Trig::Atan2(0.0, -0.0), pi},
        {"Atan2(-0, -1)", Trig::Atan2(-0.0, -1.0), -pi},
        {"Atan2(-0, +0)", Trig::Atan2(-0.0, 0.0), -0.0},
        {"Atan2(1, 0)", Trig::Atan2(1.0, 0.0), pi / 2},
        {"Atan2(inf, -inf)", Trig::Atan2(inf, -inf), 3 * pi / 4},
        {"Atan2(-1, inf)", Trig::Atan2(-1.0, inf), -0.0},
        {"Atan2(1, -inf)", Trig::Atan2(1.0, -inf), pi},
        {"Atan(-inf)", Trig::Atan(-inf), -pi / 2},
        {"Asin(1)", Trig::Asin(1.0), pi / 2},
        {"Acos(-1)", Trig::Acos(-1.0), pi},
        {"Acos(1)", Trig::Acos(1.0), 0.0},
        {"Sin(-0)", Trig::Sin(-0.0), -0.0},
        {"Tan(-0)", Trig::Tan(-0.0), -0.0},
        {"Cos(0)", Trig::Cos(0.0), 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.what;
        EXPECT_EQ(std::signbit(c.got), std::signbit(c.expected)) << c.what;
    }
    for (double nan : {Trig::Sin(inf), Trig::Cos(-inf), Trig::Tan(inf), Trig::Asin(1.5), Trig::Acos(-2.0),
                       Trig::Atan(std::nan("")), Trig::Atan2(std::nan(""), 1.0)}) {
        EXPECT_TRUE(std::isnan(nan));
    }
}
