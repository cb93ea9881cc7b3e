/*
 * Turns values into stable, readable JSON text. FloatForJson picks the double that prints briefly,
 * while PrettyJson starts a recursive walk that appends to one shared string and breaks lines only
 * where nesting calls for it.
 */
#include "platform/scene/Json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

double FloatForJson(float value) {
    // NaN and infinities skip the text round trip and pass through as they are.
    if (!std::isfinite(value)) return static_cast<double>(value);
    char buf[32];
    // Without a precision, to_chars writes the shortest text that round-trips: 0.3f gives "0.3",
    // which strtod reads as the double 0.3. One byte stays free for the terminator strtod needs.
    auto result = std::to_chars(buf, buf + sizeof(buf) - 1, value);
    *result.ptr = '\0';
    return std::strtod(buf, nullptr);
}

namespace {
// An empty object or array inside also counts as structured, so [1, {}] isn't flat.
bool IsFlat(const Json& a) {
    for (const Json& v : a) {
        if (v.is_structured()) return false;
    }
    return true;
}

// The caller has already written the indentation and key, so only later lines are padded. With
// indent 2 at depth 1, members get 4 spaces and the closing bracket 2.
void Pretty(const Json& v, int indent, int depth, std::string& out) {
    const std::string pad(static_cast<size_t>(indent * (depth + 1)), ' ');
    const std::string closePad(static_cast<size_t>(indent * depth), ' ');
    if (v.is_object() && !v.empty()) {
        out += "{\n";
        size_t i = 0;
        for (auto it = v.begin(); it != v.end(); ++it, ++i) {
            out += pad;
            // Dumping the key as a JSON string adds the quotes and escapes.
            out += Json(it.key()).dump();
            out += ": ";
            Pretty(it.value(), indent, depth + 1, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += closePad + "}";
    } else if (v.is_array() && !v.empty() && !IsFlat(v)) {
        out += "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            out += pad;
            Pretty(v[i], indent, depth + 1, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += closePad + "]";
    } else if (v.is_array() && !v.empty()) {
        out += "[";
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out += ", ";
            out += v[i].dump();
        }
        out += "]";
    } else {
        out += v.dump();
    }
}
}  // namespace

std::string PrettyJson(const Json& value, int indent) {
    std::string out;
    Pretty(value, indent, 0, out);
    return out;
}
