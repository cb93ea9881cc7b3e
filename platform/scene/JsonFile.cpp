/*
 * Chains the size-limited read and the parse, turning a failure of either into a LoadError that
 * starts with displayName.
 */
#include "platform/scene/JsonFile.h"

#include "platform/core/FileIo.h"
#include "platform/scene/JsonReader.h"
#include "platform/scene/LoadError.h"

Json ReadJsonFile(const std::string& path, const std::string& displayName, size_t maxBytes) {
    std::string why;
    std::optional<std::string> text = ReadRegularFile(path, maxBytes, why);
    if (!text) throw LoadError(displayName + ": " + why);
    Json root;
    if (auto error = JsonReader::Parse(*text, root)) {
        // The parser reports only a byte offset, so the text must still be here to work out line
        // and column.
        throw LoadError(displayName + ": invalid JSON at " + JsonReader::Position(*text, error->offset) + ": " +
                        error->message);
    }
    return root;
}
