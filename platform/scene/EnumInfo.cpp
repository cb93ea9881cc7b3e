/*
 * Cuts a comma-separated list into trimmed names, dropping empty ones; the results are views into
 * the input, whose text must outlive them.
 */
#include "platform/scene/EnumInfo.h"

namespace detail {
std::vector<std::string_view> SplitEnumNames(std::string_view list) {
    std::vector<std::string_view> names;
    while (!list.empty()) {
        size_t comma = list.find(',');
        // Without a comma, find gives npos and substr takes the whole rest.
        std::string_view name = list.substr(0, comma);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (!name.empty()) names.push_back(name);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return names;
}
}  // namespace detail
