// Reading helpers for the asset tests: the manifest, the tree, the string table in the
// game's own reading rules, BMFont text files and source literals.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace assettest {

namespace fs = std::filesystem;

// Both roots come from macros that the build has to define as strings. Callers append paths that
// begin with a slash, or join them through fs::path.
inline std::string assetRoot() { return GLIMZO_TEST_ASSETS; }
inline std::string sourceRoot() { return GLIMZO_SOURCE_DIR; }

// Binary mode keeps carriage returns, so a test can detect CRLF text. A file that cannot be opened
// gives an empty string rather than an error, so callers have to check the content or its count.
inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Files are paths relative to assetRoot(), frames are names in the block atlas, and keys are
// entries of the string tables.
struct Manifest {
    std::vector<std::string> files, frames, keys;
};

inline Manifest readManifest() {
    Manifest m;
    std::istringstream in(readFile(sourceRoot() + "/assets-src/manifest.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // Searching backwards from position 0 makes rfind a starts-with test. "frame a.png" is
        // stored as "a.png", and a line with neither prefix counts as a file path.
        if (line.rfind("frame ", 0) == 0) m.frames.push_back(line.substr(6));
        else if (line.rfind("key ", 0) == 0) m.keys.push_back(line.substr(4));
        else m.files.push_back(line);
    }
    return m;
}

// Every file of a tree, as paths relative to it with forward slashes.
inline std::vector<std::string> listTree(const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).generic_string());
    // Directory iteration has no fixed order; sorting makes runs and their failure messages
    // repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// The game's reading rules: entries end at ';' or a line feed; an entry with exactly one
// '=' is key=text; nothing is trimmed.
inline std::map<std::string, std::string> readProperties(const fs::path& p) {
    std::map<std::string, std::string> out;
    std::string text = readFile(p), entry;
    // Stores the collected entry if it qualifies, then empties it either way. "k=" gives an empty
    // text, "a=b=c" is dropped, and a repeated key keeps its last text.
    auto take = [&] {
        size_t eq = entry.find('=');
        if (eq != std::string::npos && entry.find('=', eq + 1) == std::string::npos) out[entry.substr(0, eq)] = entry.substr(eq + 1);
        entry.clear();
    };
    for (char c : text) {
        if (c == ';' || c == '\n') take();
        else entry += c;
    }
    // The last entry may end at the end of the file without a separator, so it is taken here.
    take();
    return out;
}

// Collects the distinct code points of a UTF-8 text, leaving out control characters and the byte
// order mark, which need no glyph.
inline std::set<char32_t> utf8Chars(const std::string& s) {
    std::set<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length and its own payload bits. For E5 85 B3 n is 3
        // and cp starts at 5; the two continuation bytes make it 0x145 and then 0x5173. A byte
        // that cannot lead a sequence is taken alone.
        int n = c < 0x80 ? 1 : (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : (c & 0xf8) == 0xf0 ? 4 : 1;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
        for (int k = 1; k < n && i + size_t(k) < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3f);
        i += size_t(n);
        if (cp >= 0x20 && cp != 0xfeff) out.insert(cp);
    }
    return out;
}

// String literals of the C++ sources under a directory (comments skipped).
inline std::vector<std::string> sourceLiterals(const fs::path& dir) {
    std::vector<std::string> out;
    // The recursive iterator throws on a directory that does not exist, so an absent one yields no
    // literals instead.
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::string s = readFile(e.path());
        // A small scanner in which each branch leaves i on the last character of what it consumed,
        // so the loop's own increment moves past it. Comments are tested first, so quotes inside
        // them open nothing.
        for (size_t i = 0; i < s.size(); ++i) {
            if (s.compare(i, 2, "//") == 0) {
                while (i < s.size() && s[i] != '\n') ++i;
            } else if (s.compare(i, 2, "/*") == 0) {
                size_t end = s.find("*/", i + 2);
                i = end == std::string::npos ? s.size() : end + 1;
            } else if (s[i] == '\'') {
                // Character literals are skipped so that a quote character such as '"' does not
                // start a string. A backslash steps over two characters, which keeps an escaped
                // apostrophe from ending the literal.
                ++i;
                while (i < s.size() && s[i] != '\'' && s[i] != '\n') i += s[i] == '\\' ? 2u : 1u;
            } else if (s[i] == '"') {
                std::string lit;
                for (++i; i < s.size() && s[i] != '"' && s[i] != '\n'; ++i) {
                    // Only the backslash is dropped and the next character is kept as it is: \"
                    // gives a quote and \n gives the letter n.
                    if (s[i] == '\\') ++i;
                    if (i < s.size()) lit += s[i];
                }
                out.push_back(lit);
            }
        }
    }
    return out;
}

struct FntGlyph {
    int x, y, w, h, page;
};

struct Fnt {
    int lineHeight = 0, base = 0, scaleW = 0, scaleH = 0, pages = 0;
    std::vector<std::string> pageFiles;
    std::map<char32_t, FntGlyph> chars;
    // Stays -1 when there is no "chars" line, a value that no real glyph count can equal.
    int declaredCount = -1;
};

// Reads an integer field of a BMFont line. The leading space makes the whole name match, so
// "width" is not found inside a longer name. For " x=12" the offset is the key length plus 2, for
// the space and the equals sign.
inline int fntValue(const std::string& line, const std::string& key, int fallback = -1) {
    size_t p = line.find(" " + key + "=");
    return p == std::string::npos ? fallback : std::atoi(line.c_str() + p + key.size() + 2);
}

inline Fnt readFnt(const fs::path& p) {
    Fnt f;
    std::istringstream in(readFile(p));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("common ", 0) == 0) {
            f.lineHeight = fntValue(line, "lineHeight");
            f.base = fntValue(line, "base");
            f.scaleW = fntValue(line, "scaleW");
            f.scaleH = fntValue(line, "scaleH");
            f.pages = fntValue(line, "pages");
        } else if (line.rfind("page ", 0) == 0) {
            // The name starts 6 characters after q, past file=", and runs to the closing quote.
            size_t q = line.find("file=\"");
            if (q != std::string::npos) f.pageFiles.push_back(line.substr(q + 6, line.find('"', q + 6) - q - 6));
        } else if (line.rfind("chars ", 0) == 0) {
            f.declaredCount = fntValue(line, "count");
        } else if (line.rfind("char ", 0) == 0) {
            // A repeated id overwrites the earlier glyph, so the map ends up smaller than
            // declaredCount. A field that is absent becomes -1.
            f.chars[char32_t(fntValue(line, "id"))] = {fntValue(line, "x"), fntValue(line, "y"), fntValue(line, "width"),
                                                       fntValue(line, "height"), fntValue(line, "page")};
        }
    }
    return f;
}

// Decodes a picture; {0, 0} when it does not decode.
inline std::pair<int, int> pictureSize(const fs::path& p) {
    // The caller owns the surface that IMG_Load returns, so the size is copied out before it is
    // freed.
    SDL_Surface* s = IMG_Load(p.string().c_str());
    if (!s) return {0, 0};
    std::pair<int, int> size{s->w, s->h};
    SDL_FreeSurface(s);
    return size;
}

}  // namespace assettest
