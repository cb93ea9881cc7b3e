/*
 * Carries the file name and JSON path down through nested reads; Child returns an extended copy,
 * so siblings don't affect each other, and both failure methods end in a thrown LoadError.
 */
#include "platform/scene/ReadContext.h"

#include "platform/scene/LoadError.h"

ReadContext ReadContext::Child(std::string_view key) const {
    ReadContext c = *this;
    c.path += '/';
    for (char ch : key) {  // JSON pointer escaping
        // Key "a/b" becomes "a~1b", so its slash can't pass for a path separator.
        if (ch == '~') c.path += "~0";
        else if (ch == '/') c.path += "~1";
        else c.path += ch;
    }
    return c;
}

void ReadContext::Fail(std::string_view expected, const Json& got) const {
    std::string shown = got.dump();
    // 57 characters plus the dots make 60, keeping the message short for large values.
    if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
    FailWith("expected " + std::string(expected) + ", got " + shown);
}

void ReadContext::FailWith(std::string_view message) const {
    std::string where = path.empty() ? "/" : path;
    throw LoadError(file + ": " + where + ": " + std::string(message));
}
