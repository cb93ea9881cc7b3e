#pragma once
// JsonReader: the one way the program parses JSON text it did not write itself (scene files,
// project.json, clips, input-script lines, settings). nlohmann's parser drives our own document
// builder, which refuses or avoids what the default one accepts at a cost:
//   - nesting deeper than FileLimits::kJsonDepth: later recursive walks (dumps, copies,
//     messages) would overflow the stack;
//   - numbers beyond the range of a double (1e309): the default parser throws an exception
//     without a position;
//   - nothing quadratic: the default builder looks every key up in the ordered object by a
//     scan, quadratic in the object's size (a repeated key still keeps its last value).
// Errors come with the byte offset, so readers name the line and column.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/Json.h"

class JsonReader {
public:
    struct Error {
        size_t offset = 0;  // byte offset of the token where reading stopped
        std::string message;
    };

    // Parses a whole text into `out`; the error when it isn't one valid JSON value.
    static std::optional<Error> Parse(std::string_view text, Json& out);
    // "line 3, column 14" of a byte offset.
    static std::string Position(std::string_view text, size_t offset);
};
