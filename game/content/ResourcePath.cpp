/*
 * Joins folder prefixes to asset names as plain strings, without checking that a file exists or
 * that the prefix is already there: "Images/a.png" given to makeImagePath comes out as
 * "Images/Images/a.png".
 */
#include "game/content/ResourcePath.h"

std::string ResourcePath::makeImagePath(const std::string& name) { return "Images/" + name; }
std::string ResourcePath::makeImagePath(const std::string& folder, const std::string& name) {
    return "Images/" + folder + "/" + name;
}
std::string ResourcePath::makeFntPath(const std::string& name) { return "fnt/" + name; }
std::string ResourcePath::makeSoundPath(const std::string& name) { return "Sounds/" + name; }
std::string ResourcePath::makeResPath(const std::string& name) { return name; }
std::string ResourcePath::makeFontPath(const std::string& name) { return name; }
std::string ResourcePath::G2U(const std::string& text) { return text; }
