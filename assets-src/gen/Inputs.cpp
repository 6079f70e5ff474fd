// Text inputs of the generator: the string tables, the text-image list, and the scan of the
// game's sources for the characters its fixed texts use.
#include "Catalog.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace assetgen {

// The duplicate check and the insertion happen under one lock, so two jobs writing the same path
// at once cannot both pass. A second write to a path is an error and does not replace the first.
void Sink::write(const std::string& path, std::vector<unsigned char> bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (files_.count(path)) throw std::runtime_error("asset written twice: " + path);
    files_[path] = std::move(bytes);
}

// Forwards to the byte overload and takes no lock itself, because std::mutex must not be locked
// twice by one thread.
void Sink::write(const std::string& path, const std::string& text) {
    write(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// Moves the collected files out, so call it once, after the last write has finished.
std::map<std::string, std::vector<unsigned char>> Sink::take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::move(files_);
}

// Binary mode keeps the bytes as they are on disk, with no line-end conversion. A file that cannot
// be opened throws.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The same reading rules as the game: entries end at ';' or a line feed, key=text.
std::map<std::string, std::string> parseProperties(const std::string& text) {
    std::map<std::string, std::string> out;
    std::string entry;
    // Stores the entry if it holds exactly one '=' and does not begin with '#'. "a=b" is kept,
    // "a=" gives an empty text, "a=b=c" is dropped silently, and a repeated key takes the later
    // value. Nothing is trimmed.
    auto flush = [&] {
        size_t eq = entry.find('=');
        if (eq != std::string::npos && entry.find('=', eq + 1) == std::string::npos && !entry.empty() && entry[0] != '#')
            out[entry.substr(0, eq)] = entry.substr(eq + 1);
        entry.clear();
    };
    for (char c : text) {
        if (c == ';' || c == '\n') flush();
        else entry += c;
    }
    // The last entry may have no terminator after it.
    flush();
    return out;
}

// Lines "name | style | WxH | zh text | en text"; "\n" in a text is a line break; '#' starts a comment.
std::vector<TextImageSpec> parseTextImages(const std::string& text) {
    std::vector<TextImageSpec> out;
    std::istringstream in(text);
    std::string line;
    // Also removes the carriage return that Windows line ends leave behind; a blank string comes
    // back empty.
    auto trim = [](std::string s) {
        size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    // Only a backslash followed by n is replaced; other backslashes stay in the text.
    auto unescape = [](std::string s) {
        std::string r;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
                r += '\n';
                ++i;
            } else {
                r += s[i];
            }
        }
        return r;
    };
    while (std::getline(in, line)) {
        if (trim(line).empty() || trim(line)[0] == '#') continue;
        std::vector<std::string> f;
        size_t start = 0;
        for (;;) {
            size_t bar = line.find('|', start);
            // On the last field bar is npos, so the length exceeds what is left and substr returns
            // the rest. Empty fields are kept, so a valid line has exactly four bars and a text
            // cannot contain one.
            f.push_back(trim(line.substr(start, bar - start)));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        if (f.size() != 5) throw std::runtime_error("bad text image line: " + line);
        TextImageSpec s;
        s.name = f[0];
        s.style = f[1];
        // "420x130" sets both numbers, while "-" leaves the defaults of TextImageSpec in place.
        if (f[2] != "-" && std::sscanf(f[2].c_str(), "%dx%d", &s.width, &s.height) != 2)
            throw std::runtime_error("bad size in text image line: " + line);
        s.zh = unescape(f[3]);
        s.en = unescape(f[4]);
        out.push_back(s);
    }
    return out;
}

// Encodes in one to four bytes by range: U+00D7 becomes 0xc3 0x97. The value itself is not
// validated.
std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xc0 | (c >> 6));
        s += char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        s += char(0xe0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3f));
        s += char(0x80 | (c & 0x3f));
    } else {
        s += char(0xf0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3f));
        s += char(0x80 | ((c >> 6) & 0x3f));
        s += char(0x80 | (c & 0x3f));
    }
    return s;
}

void addUtf8Chars(const std::string& text, std::set<char32_t>& out) {
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp = 0;
        int n = 0;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c & 0xe0) == 0xc0) { cp = c & 0x1f; n = 2; }
        else if ((c & 0xf0) == 0xe0) { cp = c & 0x0f; n = 3; }
        else if ((c & 0xf8) == 0xf0) { cp = c & 0x07; n = 4; }
        else { ++i; continue; }
        // A sequence cut off by the end of the text ends the scan.
        if (i + size_t(n) > text.size()) break;
        bool ok = true;
        for (int k = 1; k < n; ++k) {
            unsigned char d = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((d & 0xc0) != 0x80) ok = false;
            cp = (cp << 6) | (d & 0x3f);
        }
        // After a broken sequence the scan moves on by one byte, so a valid character that starts
        // inside it is still found.
        i += ok ? size_t(n) : 1;
        // Control characters, DEL and the byte order mark are left out, as they have no glyph to
        // draw.
        if (ok && cp >= 0x20 && cp != 0x7f && cp != 0xfeff) out.insert(cp);
    }
}

// Collects the characters of string literals, skipping comments, so that any text the
// game's code can put on a label has its glyph.
void scanSourceChars(const std::string& dir, std::set<char32_t>& out) {
    namespace fs = std::filesystem;
    // A missing folder counts as having no sources.
    if (!fs::exists(dir)) return;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::string ext = e.path().extension().string();
        if (ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".cc") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        std::string s = readFile(p.string());
        std::string lit;
        for (size_t i = 0; i < s.size(); ++i) {
            // Comments and character constants are tested before strings, so a quote inside them
            // does not open a literal. Every branch stops on its last character and leaves the
            // step past it to the loop.
            if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/') {
                while (i < s.size() && s[i] != '\n') ++i;
            } else if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*') {
                size_t e = s.find("*/", i + 2);
                i = e == std::string::npos ? s.size() : e + 1;
            } else if (s[i] == '\'') {
                ++i;
                while (i < s.size() && s[i] != '\'' && s[i] != '\n') i += (s[i] == '\\') ? 2u : 1u;
            } else if (s[i] == '"') {
                lit.clear();
                ++i;
                while (i < s.size() && s[i] != '"' && s[i] != '\n') {
                    // An escape adds nothing: the backslash and the character after it are both
                    // skipped.
                    if (s[i] == '\\') ++i;
                    else lit += s[i];
                    ++i;
                }
                std::set<char32_t> chars;
                addUtf8Chars(lit, chars);
                // ASCII is not reported from here, which also drops the digits left over from hex
                // escapes.
                for (char32_t c : chars)
                    if (c >= 0x80) out.insert(c);
            }
        }
    }
}

}  // namespace assetgen
