#include "engine/core/SceneLoaderJson.hpp"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/LimitedFile.hpp"
#include "engine/core/LogText.hpp"

namespace swim::engine {

using nlohmann::json;

namespace {

// Builds the document like nlohmann's own reader does, and watches depth and keys on the way.
class LimitedSax {
public:
    LimitedSax(json& out, int maxDepth, std::string_view text) : dom_(out, false), maxDepth_(maxDepth), text_(text) {}

    bool null() { return value() && dom_.null(); }
    bool boolean(bool v) { return value() && dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return value() && dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return value() && dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return value() && dom_.number_float(v, s); }
    bool string(json::string_t& v) { return value() && dom_.string(v); }
    bool binary(json::binary_t& v) { return value() && dom_.binary(v); }
    bool start_object(std::size_t n) { return open(true) && dom_.start_object(n); }
    bool end_object() {
        levels_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return open(false) && dom_.start_array(n); }
    bool end_array() {
        levels_.pop_back();
        return dom_.end_array();
    }
    bool key(json::string_t& k) {
        Level& top = levels_.back();
        top.key = k;
        if (!top.keys.insert(k).second) {
            why_ = "duplicate key \"" + shown(k) + "\" at " + where();
            return false;
        }
        return dom_.key(k);
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        why_ = std::string("not valid JSON: ") + e.what();
        // The reader's syntax errors say their line and column; a number too big for a double
        // ("1e999") does not: name the place, and the value's place in the document.
        if (why_.find(" at line ") == std::string::npos) {
            std::size_t upTo = std::min(position, text_.size());
            std::size_t line = 1, column = 1;
            for (std::size_t i = 0; i < upTo; ++i) {
                if (text_[i] == '\n') {
                    ++line;
                    column = 1;
                } else {
                    ++column;
                }
            }
            // The position is just past the number; its column is where it starts.
            std::size_t start = upTo;
            while (start > 0 && text_[start - 1] != '\n' && !std::isspace(static_cast<unsigned char>(text_[start - 1])) &&
                   text_[start - 1] != ':' && text_[start - 1] != ',' && text_[start - 1] != '[')
                --start;
            column -= upTo - start;
            why_ += " at line " + std::to_string(line) + ", column " + std::to_string(column) + " (" + where(true) + ")";
        }
        return false;
    }
    const std::string& why() const { return why_; }

private:
    struct Level {
        bool isObject;
        std::size_t count = 0;     // elements seen so far (arrays)
        std::string key;           // the latest key (objects)
        std::set<std::string> keys;
    };

    // A value starts: in an array it is the next element.
    bool value() {
        if (!levels_.empty() && !levels_.back().isObject) ++levels_.back().count;
        return true;
    }
    bool open(bool isObject) {
        value();
        if (static_cast<int>(levels_.size()) >= maxDepth_) {
            why_ = "nested deeper than " + std::to_string(maxDepth_) + " levels at " + where();
            return false;
        }
        levels_.push_back({isObject});
        return true;
    }
    // Where the parser is, as a path like objects[3].children[0]; long paths are cut short.
    // With `nextValue`, the place is that of a value not yet taken (the one that failed to read).
    std::string where(bool nextValue = false) const {
        std::string p;
        for (size_t i = 0; i < levels_.size(); ++i) {
            const Level& l = levels_[i];
            if (p.size() > 200) return p + "...";
            if (l.isObject) {
                if (!p.empty()) p += '.';
                p += shown(l.key);
            } else if (nextValue && i + 1 == levels_.size()) {
                p += "[" + std::to_string(l.count) + "]";
            } else if (l.count > 0) {
                p += "[" + std::to_string(l.count - 1) + "]";
            }
        }
        return p.empty() ? "the top level" : p;
    }
    // Keys as shown in messages: control characters escaped, long keys cut short.
    static std::string shown(const std::string& k) {
        return escapeLogLine(k.substr(0, 64)) + (k.size() > 64 ? "..." : "");
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    int maxDepth_;
    std::vector<Level> levels_;
    std::string_view text_;
    std::string why_;
};

}  // namespace

bool parseLimitedJson(std::string_view text, json& out, std::string& why, int maxDepth) {
    json doc;
    LimitedSax sax(doc, maxDepth, text);
    const bool ok = json::sax_parse(text.begin(), text.end(), &sax);
    if (!ok) {
        why = sax.why().empty() ? "not valid JSON" : sax.why();
        return false;
    }
    out = std::move(doc);
    return true;
}

bool readLimitedJsonFile(const std::string& path, std::size_t maxBytes, json& out, std::string& why) {
    std::string text;
    switch (readLimitedFile(path, maxBytes, text, why)) {
        case LimitedRead::Missing: why = path + ": no such file"; return false;
        case LimitedRead::Failed: why = path + ": " + why; return false;
        case LimitedRead::Ok: break;
    }
    if (!parseLimitedJson(text, out, why)) {
        why = path + ": " + why;
        return false;
    }
    return true;
}

int jsonDepth(const json& j) {
    int deepest = 0;
    // Pairs a value with its level. For {"a":[1]} the object is 1, the array 2 and the number is
    // skipped, which gives 2; a lone scalar gives 0.
    std::vector<std::pair<const json*, int>> stack{{&j, 1}};
    while (!stack.empty()) {
        auto [v, d] = stack.back();
        stack.pop_back();
        if (!v->is_structured()) continue;
        deepest = std::max(deepest, d);
        for (const auto& child : *v) stack.push_back({&child, d + 1});
    }
    return deepest;
}

std::string shortDump(const json& j, std::size_t maxChars) {
    // The replace handler substitutes invalid UTF-8; the default one would throw.
    std::string text = j.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > maxChars) {
        text.resize(maxChars);
        text += "...";
    }
    return text;
}

}  // namespace swim::engine
