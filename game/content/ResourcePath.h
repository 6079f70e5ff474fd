// Turns bare asset names into the paths the assets lie under: pictures in "Images", bitmap
// fonts in "fnt", sounds in "Sounds", everything else at the asset root.
#pragma once

#include <string>

// Asset path helpers (static; results are owned strings).
class ResourcePath {
public:
    static std::string makeImagePath(const std::string& name);
    static std::string makeImagePath(const std::string& folder, const std::string& name);
    static std::string makeFntPath(const std::string& name);
    static std::string makeSoundPath(const std::string& name);
    static std::string makeResPath(const std::string& name);
    static std::string makeFontPath(const std::string& name);
    // String-table texts are already UTF-8; kept so every text takes the same road to a label.
    static std::string G2U(const std::string& text);
};
