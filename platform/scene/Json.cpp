#include "platform/scene/Json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

double FloatForJson(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof(buf) - 1, value);
    *result.ptr = '\0';
    return std::strtod(buf, nullptr);
}
