/*
 * Turns property-list XML into a tree of PlistValue objects and converts the leaves on request.
 * parsePlist loads the text with tinyxml2, then parseElement and parseDict call each other down
 * the tree, sharing one error string that keeps the first problem found below the root. Such a
 * problem does not stop the parse, so a caller can get a usable tree and an error together. The
 * as... readers never fail: they convert what they can and otherwise give a default or an empty
 * container.
 */
#include "engine/base/Plist.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <tinyxml2.h>

namespace engine {

namespace {

const PlistValue& nullValue() {
    static const PlistValue value;
    return value;
}

PlistValue parseElement(const tinyxml2::XMLElement* e, int depth, std::string* error);

PlistValue parseDict(const tinyxml2::XMLElement* e, int depth, std::string* error) {
    PlistValue::Dict dict;
    for (const tinyxml2::XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
        if (std::string(k->Name()) != "key") continue;
        const tinyxml2::XMLElement* v = k->NextSiblingElement();
        std::string key = k->GetText() ? k->GetText() : "";
        if (!v || std::string(v->Name()) == "key") {
            // Element errors are stored only while the string is empty, so a caller has to pass in
            // an empty one to see them.
            if (error && error->empty()) *error = "key '" + key + "' has no value";
            // Only the key is dropped. In key a, key b, integer 1, the next pass takes b as the
            // key and 1 as its value.
            continue;
        }
        // A repeated key overwrites the earlier value, so the last one wins.
        dict[key] = parseElement(v, depth + 1, error);
        // Steps over the value, so that the loop moves on to the element after it.
        k = v;
    }
    return PlistValue::makeDict(std::move(dict));
}

PlistValue parseElement(const tinyxml2::XMLElement* e, int depth, std::string* error) {
    // Bounds the recursion, and with it the stack use, on deeply nested input. The root has depth
    // 0; an element at depth 65 becomes null while its siblings are still read.
    if (depth > 64) {
        if (error && error->empty()) *error = "nesting too deep";
        return {};
    }
    std::string name = e->Name();
    const char* text = e->GetText();
    if (name == "dict") return parseDict(e, depth, error);
    if (name == "array") {
        PlistValue::Array array;
        for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
            array.push_back(parseElement(c, depth + 1, error));
        return PlistValue::makeArray(std::move(array));
    }
    if (name == "string") return PlistValue::makeString(text ? text : "");
    // strtoll stops at the first character that does not fit, so "12px" gives 12, and it saturates
    // on overflow.
    if (name == "integer") return PlistValue::makeInteger(text ? std::strtoll(text, nullptr, 10) : 0);
    if (name == "real") return PlistValue::makeReal(text ? std::strtod(text, nullptr) : 0.0);
    if (name == "true") return PlistValue::makeBool(true);
    if (name == "false") return PlistValue::makeBool(false);
    // Both keep their text as written; the content of a data element is not decoded.
    if (name == "date" || name == "data") return PlistValue::makeString(text ? text : "");
    if (error && error->empty()) *error = "unknown element <" + name + ">";
    return {};
}

// Reads the numbers of "{a,b}" or "{{a,b},{c,d}}" in order.
int readNumbers(const std::string& text, float* out, int max) {
    int n = 0;
    const char* p = text.c_str();
    while (*p && n < max) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A sign or dot with no digits after it converts to nothing; without this step the
            // loop would stay on it forever.
            if (end == p) {
                ++p;
                continue;
            }
            out[n++] = v;
            // Braces and commas are merely skipped, not checked: "{{1,2},{30,-4}}" yields 1, 2,
            // 30, -4.
            p = end;
        } else {
            ++p;
        }
    }
    return n;
}

}  // namespace

bool PlistValue::asBool(bool def) const {
    switch (type_) {
    case Type::Bool:
    case Type::Integer:
    case Type::Real: return number_ != 0.0;
    // The words are case-sensitive. Other text counts by its leading number, so "1" is true, while
    // "0" and "yes" are false.
    case Type::String: return string_ == "true" || string_ == "YES" || std::atof(string_.c_str()) != 0.0;
    default: return def;
    }
}

namespace {
// Asset files are outside input: a number beyond the target type's range is clamped to it,
// and one that is not a number at all gives the caller's default.
int toIntChecked(double v, int def) {
    // Must come first: NaN fails both range comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(v)) return def;
    if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    return int(v);
}

float toFloatChecked(double v, float def) {
    if (std::isnan(v)) return def;
    // Infinities end up at the largest finite float of the same sign.
    return float(std::clamp(v, double(-std::numeric_limits<float>::max()), double(std::numeric_limits<float>::max())));
}
}  // namespace

int PlistValue::asInt(int def) const {
    switch (type_) {
    case Type::Bool:
    case Type::Integer:
    case Type::Real: return toIntChecked(number_, def);
    // The default covers an empty string; text without a leading number reads as 0.
    case Type::String: return string_.empty() ? def : toIntChecked(std::strtod(string_.c_str(), nullptr), def);
    default: return def;
    }
}

float PlistValue::asFloat(float def) const {
    switch (type_) {
    case Type::Bool:
    case Type::Integer:
    case Type::Real: return toFloatChecked(number_, def);
    case Type::String: return string_.empty() ? def : toFloatChecked(std::strtod(string_.c_str(), nullptr), def);
    default: return def;
    }
}

std::string PlistValue::asString(const std::string& def) const {
    switch (type_) {
    case Type::String: return string_;
    case Type::Bool: return number_ != 0.0 ? "true" : "false";
    case Type::Integer:
        // 2^63 is representable as a double but not as a long long.
        if (number_ >= 9223372036854775807.0) return std::to_string(std::numeric_limits<long long>::max());
        if (number_ <= -9223372036854775807.0) return std::to_string(std::numeric_limits<long long>::min());
        return std::to_string(static_cast<long long>(number_));
    // std::to_string writes six decimals, so 0.5 becomes "0.500000".
    case Type::Real: return std::to_string(number_);
    default: return def;
    }
}

const PlistValue::Dict& PlistValue::asDict() const {
    static const Dict empty;
    // The reference points into storage owned by this value and its copies. Keep one of them alive
    // while using it, and do not call this on a temporary whose result is needed later.
    return dict_ ? *dict_ : empty;
}

const PlistValue::Array& PlistValue::asArray() const {
    static const Array empty;
    return array_ ? *array_ : empty;
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
    if (!dict_) return nullValue();
    // find does not insert, so a lookup leaves the dictionary unchanged. A miss yields the shared
    // null value, which makes chains such as v["a"]["b"] valid when "a" is absent.
    auto it = dict_->find(key);
    return it == dict_->end() ? nullValue() : it->second;
}

bool PlistValue::has(const std::string& key) const { return dict_ && dict_->count(key) > 0; }

PlistValue PlistValue::makeBool(bool v) {
    PlistValue p;
    p.type_ = Type::Bool;
    p.number_ = v ? 1.0 : 0.0;
    return p;
}

PlistValue PlistValue::makeInteger(long long v) {
    PlistValue p;
    p.type_ = Type::Integer;
    // A double holds integers exactly only up to 2^53; beyond that low digits can change, as
    // 9007199254740993 becomes 9007199254740992.
    p.number_ = double(v);
    return p;
}

PlistValue PlistValue::makeReal(double v) {
    PlistValue p;
    p.type_ = Type::Real;
    p.number_ = v;
    return p;
}

PlistValue PlistValue::makeString(std::string v) {
    PlistValue p;
    p.type_ = Type::String;
    p.string_ = std::move(v);
    return p;
}

PlistValue PlistValue::makeDict(Dict v) {
    PlistValue p;
    p.type_ = Type::Dict;
    // Copies of a PlistValue share this map through the pointer, so copying a large tree node
    // stays cheap.
    p.dict_ = std::make_shared<Dict>(std::move(v));
    return p;
}

PlistValue PlistValue::makeArray(Array v) {
    PlistValue p;
    p.type_ = Type::Array;
    p.array_ = std::make_shared<Array>(std::move(v));
    return p;
}

PlistValue parsePlist(const std::string& xml, std::string* error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        if (error) *error = std::string("XML error: ") + (doc.ErrorStr() ? doc.ErrorStr() : "unknown");
        return {};
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // The plist wrapper is optional: a document whose root is a bare dict is read as well.
    if (root && std::string(root->Name()) == "plist") root = root->FirstChildElement();
    if (!root) {
        if (error) *error = "no plist content";
        return {};
    }
    std::string ignored;
    return parseElement(root, 0, error ? error : &ignored);
}

Vec2 parseVec2String(const std::string& text) {
    float v[2];
    // The count is tested before v is read, since v starts uninitialized. "{3}" gives the default
    // Vec2, and numbers after the second are ignored.
    return readNumbers(text, v, 2) == 2 ? Vec2(v[0], v[1]) : Vec2();
}

Size parseSizeString(const std::string& text) {
    float v[2];
    return readNumbers(text, v, 2) == 2 ? Size(v[0], v[1]) : Size();
}

Rect parseRectString(const std::string& text) {
    float v[4];
    // All four numbers are required; "{1,2}" gives the default Rect, not a partly filled one.
    return readNumbers(text, v, 4) == 4 ? Rect(v[0], v[1], v[2], v[3]) : Rect();
}

}  // namespace engine
