// A small reader for XML property lists (frame atlases, particle definitions): dict,
// array, string, integer, real, true/false. Parsed with tinyxml2.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

// One property-list value; dictionaries keep their keys sorted.
class PlistValue {
public:
    enum class Type { Null, Bool, Integer, Real, String, Dict, Array };
    using Dict = std::map<std::string, PlistValue>;
    using Array = std::vector<PlistValue>;

    PlistValue() = default;

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }

    // Conversions are lenient: numbers from strings, strings from numbers, defaults otherwise.
    bool asBool(bool def = false) const;
    int asInt(int def = 0) const;
    float asFloat(float def = 0.f) const;
    std::string asString(const std::string& def = "") const;
    const Dict& asDict() const;
    const Array& asArray() const;

    // Dictionary lookup; a null value when this is not a dict or the key is absent.
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const;

    static PlistValue makeBool(bool v);
    static PlistValue makeInteger(long long v);
    static PlistValue makeReal(double v);
    static PlistValue makeString(std::string v);
    static PlistValue makeDict(Dict v);
    static PlistValue makeArray(Array v);

private:
    Type type_ = Type::Null;
    double number_ = 0.0;
    std::string string_;
    std::shared_ptr<Dict> dict_;
    std::shared_ptr<Array> array_;
};

// Parses a plist document; a null value (and `error` filled) when it is not one.
PlistValue parsePlist(const std::string& xml, std::string* error = nullptr);

// "{x,y}" -> Vec2, "{w,h}" -> Size, "{{x,y},{w,h}}" -> Rect; zero on malformed text.
Vec2 parseVec2String(const std::string& text);
Size parseSizeString(const std::string& text);
Rect parseRectString(const std::string& text);

}  // namespace engine
