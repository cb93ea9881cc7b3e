#include "platform/scene/JsonFile.h"

#include <fstream>
#include <sstream>

#include "platform/scene/LoadError.h"

namespace {
// Line and column of a byte offset, for parse messages.
std::string Position(const std::string& text, size_t offset) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}
}  // namespace

Json ReadJsonFile(const std::string& path, const std::string& displayName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LoadError(displayName + ": cannot open the file");
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        auto pos = what.find("syntax error");
        std::string detail = pos == std::string::npos ? what : what.substr(pos);
        throw LoadError(displayName + ": invalid JSON at " + Position(text, e.byte > 0 ? e.byte - 1 : 0) + ": " +
                        detail);
    }
}
