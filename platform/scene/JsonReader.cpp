#include "platform/scene/JsonReader.h"

#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/FileLimits.h"

namespace {

// nlohmann's SAX interface, building an ordered_json document.
class DocumentBuilder {
public:
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit DocumentBuilder(Json& root) : root_(root) {}

    std::optional<JsonReader::Error> error;

    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(Json::number_integer_t v) { return Put(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(v); }
    bool number_float(Json::number_float_t v, const string_t&) { return Put(v); }
    bool string(string_t& v) { return Put(std::move(v)); }
    bool binary(binary_t&) { return Fail("binary values are not JSON"); }

    bool start_object(size_t) { return Open(Json::object()); }
    bool start_array(size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(string_t& k) {
        Level& level = levels_.back();
        auto& members = static_cast<Members&>(level.value->get_ref<Json::object_t&>());
        // A repeated key's later value replaces the earlier one in its place, as JSON readers
        // commonly do. Small objects are searched by a scan, larger ones through an index.
        constexpr size_t kScanned = 16;
        std::optional<size_t> found;
        if (members.size() < kScanned) {
            for (size_t i = 0; i < members.size() && !found; ++i) {
                if (members[i].first == k) found = i;
            }
        } else {
            if (!level.index) {
                level.index = std::make_unique<std::unordered_map<std::string, size_t>>();
                for (size_t i = 0; i < members.size(); ++i) level.index->emplace(members[i].first, i);
            }
            auto [it, added] = level.index->emplace(k, members.size());
            if (!added) found = it->second;
        }
        if (found) {
            next_ = &members[*found].second;
            return true;
        }
        // Appended directly: the ordered object's own insert searches it first.
        members.emplace_back(std::move(k), nullptr);
        next_ = &members.back().second;
        return true;
    }

    bool parse_error(size_t position, const std::string& token, const Json::exception& e) {
        if (error) return false;  // our own refusal came first
        std::string what = e.what();
        size_t offset = position > 0 ? position - 1 : 0;  // the character the parser stopped at
        if (e.id == 406) {
            what = "the number " + token + " is out of range";
            offset = position >= token.size() ? position - token.size() : 0;  // where the number starts
        } else if (auto pos = what.find("syntax error"); pos != std::string::npos) {
            what = what.substr(pos);
        }
        error = JsonReader::Error{offset, what};
        return false;
    }

    // Our own refusals don't know the parser's position; Parse fills it in.
    void SetOffset(size_t offset) {
        if (error && error->offset == kUnknownOffset) error->offset = offset;
    }

private:
    using Members = std::vector<std::pair<const std::string, Json>>;
    static constexpr size_t kUnknownOffset = static_cast<size_t>(-1);

    struct Level {
        Json* value;
        std::unique_ptr<std::unordered_map<std::string, size_t>> index;  // key -> member, for large objects
    };

    // The place the next value goes: the root, the next array element, or the value of the
    // key just read.
    Json* Slot() {
        if (levels_.empty()) return &root_;
        Json& parent = *levels_.back().value;
        if (parent.is_array()) {
            parent.get_ref<Json::array_t&>().emplace_back();
            return &parent.get_ref<Json::array_t&>().back();
        }
        return next_;
    }

    template <class V>
    bool Put(V&& v) {
        *Slot() = Json(std::forward<V>(v));
        return true;
    }

    bool Open(Json empty) {
        if (levels_.size() >= static_cast<size_t>(FileLimits::kJsonDepth)) {
            return Fail("arrays and objects nest more than " + std::to_string(FileLimits::kJsonDepth) + " deep");
        }
        Json* slot = Slot();
        *slot = std::move(empty);
        levels_.push_back({slot, nullptr});
        return true;
    }

    bool Close() {
        levels_.pop_back();
        return true;
    }

    bool Fail(std::string message) {
        error = JsonReader::Error{kUnknownOffset, std::move(message)};
        return false;
    }

    Json& root_;
    std::vector<Level> levels_;
    Json* next_ = nullptr;
};

// A character iterator that remembers the furthest character the parser has looked at: where
// it stood when the document builder refused something.
struct ReadingIterator {
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* at;
    const char** furthest;

    reference operator*() const {
        if (furthest && at > *furthest) *furthest = at;
        return *at;
    }
    ReadingIterator& operator++() {
        ++at;
        return *this;
    }
    ReadingIterator operator++(int) {
        ReadingIterator old = *this;
        ++at;
        return old;
    }
    bool operator==(const ReadingIterator& o) const { return at == o.at; }
};

}  // namespace

std::optional<JsonReader::Error> JsonReader::Parse(std::string_view text, Json& out) {
    out = Json();
    DocumentBuilder builder(out);
    const char* furthest = text.data();
    bool ok = Json::sax_parse(ReadingIterator{text.data(), &furthest},
                              ReadingIterator{text.data() + text.size(), nullptr}, &builder);
    if (ok && !builder.error) return std::nullopt;
    if (!builder.error) builder.error = Error{0, "invalid JSON"};
    builder.SetOffset(static_cast<size_t>(furthest - text.data()));
    out = Json();
    return builder.error;
}

std::string JsonReader::Position(std::string_view text, size_t offset) {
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
