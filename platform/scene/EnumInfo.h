/*
 * Pairs enumerator names with their values at run time. REFLECT_ENUM uses its argument list twice,
 * once as text split into names and once as qualified constants, and joins the two by position.
 * The resulting table is built on first use and then shared by lookups such as EnumName.
 */
#pragma once
// Reflection of enumerations: value names for files, dumps and --describe.
//
//   enum EVENT_TYPE : int32_t { TAPPED_START = 0, LEVEL_CLEAR = 1 };
//   REFLECT_ENUM(EVENT_TYPE, TAPPED_START, LEVEL_CLEAR)      // at global scope
#include <string_view>
#include <utility>
#include <vector>

template <class E>
struct EnumInfo;  // specialised by REFLECT_ENUM

// Satisfied only when a specialisation exists, since the primary template is left undefined; this
// lets templates select reflected enums.
template <class E>
concept ReflectedEnum = requires {
    EnumInfo<E>::Name();
};

namespace detail {
// Splits "A, B, C" (the stringified enumerator list) into names.
std::vector<std::string_view> SplitEnumNames(std::string_view list);
}  // namespace detail

// Each step qualifies one name and hands the rest to the step below, as macros can't recurse. E::a
// works for scoped and unscoped enums alike.
#define RH_ENUM_QUALIFY_1(E, a) E::a
#define RH_ENUM_QUALIFY_2(E, a, ...) E::a, RH_ENUM_QUALIFY_1(E, __VA_ARGS__)
#define RH_ENUM_QUALIFY_3(E, a, ...) E::a, RH_ENUM_QUALIFY_2(E, __VA_ARGS__)
#define RH_ENUM_QUALIFY_4(E, a, ...) E::a, RH_ENUM_QUALIFY_3(E, __VA_ARGS__)
#define RH_ENUM_QUALIFY_5(E, a, ...) E::a, RH_ENUM_QUALIFY_4(E, __VA_ARGS__)
#define RH_ENUM_QUALIFY_6(E, a, ...) E::a, RH_ENUM_QUALIFY_5(E, __VA_ARGS__)
#define RH_ENUM_QUALIFY_7(E, a, ...) E::a, RH_ENUM_QUALIFY_6(E, __VA_ARGS__)
#define RH_ENUM_QUALIFY_8(E, a, ...) E::a, RH_ENUM_QUALIFY_7(E, __VA_ARGS__)
#define RH_ENUM_QUALIFY_9(E, a, ...) E::a, RH_ENUM_QUALIFY_8(E, __VA_ARGS__)
#define RH_ENUM_QUALIFY_10(E, a, ...) E::a, RH_ENUM_QUALIFY_9(E, __VA_ARGS__)
#define RH_ENUM_QUALIFY_11(E, a, ...) E::a, RH_ENUM_QUALIFY_10(E, __VA_ARGS__)
#define RH_ENUM_QUALIFY_12(E, a, ...) E::a, RH_ENUM_QUALIFY_11(E, __VA_ARGS__)
// The arguments push the descending numbers to the right, so the count lands in N. With A, B, C,
// the first twelve slots hold A, B, C, 12 down to 4, and N is 3. The limit is twelve names; more
// needs further QUALIFY steps and longer lists here.
#define RH_ENUM_COUNT(...) RH_ENUM_COUNT_(__VA_ARGS__, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1)
#define RH_ENUM_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, N, ...) N
// The extra level is needed because ## doesn't expand its operands; the count must become a number
// before it is pasted.
#define RH_ENUM_CAT(a, b) RH_ENUM_CAT_(a, b)
#define RH_ENUM_CAT_(a, b) a##b
#define RH_ENUM_QUALIFY(E, ...) RH_ENUM_CAT(RH_ENUM_QUALIFY_, RH_ENUM_COUNT(__VA_ARGS__))(E, __VA_ARGS__)

#define REFLECT_ENUM(E, ...)                                                                 \
    template <>                                                                              \
    struct EnumInfo<E> {                                                                     \
        static constexpr std::string_view Name() { return #E; }                              \
        static const std::vector<std::pair<std::string_view, E>>& Values() {                 \
            static const auto values = [] {                                                  \
                std::vector<std::pair<std::string_view, E>> v;                               \
                const E list[] = {RH_ENUM_QUALIFY(E, __VA_ARGS__)};                          \
                auto names = detail::SplitEnumNames(#__VA_ARGS__);                           \
                for (size_t i = 0; i < names.size(); ++i) v.emplace_back(names[i], list[i]); \
                return v;                                                                    \
            }();                                                                             \
            return values;                                                                   \
        }                                                                                    \
    };

// A linear search in listed order, so of two names sharing a value the first listed wins. A value
// not listed gives an empty view, which the enum codec takes as its cue to write the number.
template <ReflectedEnum E>
std::string_view EnumName(E value) {
    for (const auto& [name, v] : EnumInfo<E>::Values()) {
        if (v == value) return name;
    }
    return {};
}
