// Catalog: the list of generation jobs and the shared inputs they read.
// Every job writes one or more files through the Sink; jobs run on worker threads.
#pragma once

#include "Canvas.h"

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace assetgen {

// Collects the produced files (path relative to the asset root -> bytes).
class Sink {
public:
    void write(const std::string& path, std::vector<unsigned char> bytes);
    void write(const std::string& path, const std::string& text);
    void writePng(const std::string& path, const Canvas& c) { write(path, c.png()); }
    std::map<std::string, std::vector<unsigned char>> take();

private:
    std::mutex mutex_;
    std::map<std::string, std::vector<unsigned char>> files_;
};

// One text image: its name, how it is drawn and its texts per language.
struct TextImageSpec {
    std::string name;
    std::string style;
    int width = 0, height = 0;  // canvas size; 0 = fit the text
    std::string zh, en;
};

struct Context {
    std::string inputDir;                   // assets-src
    std::vector<std::string> scanDirs;      // game sources scanned for texts
    std::set<char32_t> fontChars;           // every character the bitmap fonts must hold
    std::map<std::string, std::string> stringsZh, stringsEn;
    std::vector<TextImageSpec> textImages;
};

struct Job {
    std::string name;
    std::function<void(Sink&)> run;
};

using Jobs = std::vector<Job>;

void addBlockJobs(const Context& ctx, Jobs& jobs);
void addPictureJobs(const Context& ctx, Jobs& jobs);
void addPanelJobs(const Context& ctx, Jobs& jobs);
void addTextImageJobs(const Context& ctx, Jobs& jobs);
void addFontJobs(const Context& ctx, Jobs& jobs);
void addSoundJobs(const Context& ctx, Jobs& jobs);
void addDataJobs(const Context& ctx, Jobs& jobs);

// Text inputs.
std::string readFile(const std::string& path);
std::map<std::string, std::string> parseProperties(const std::string& text);
std::vector<TextImageSpec> parseTextImages(const std::string& text);
void addUtf8Chars(const std::string& text, std::set<char32_t>& out);
std::string utf8(char32_t c);
// Adds every non-ASCII character found in string literals of the C++ sources under dir.
void scanSourceChars(const std::string& dir, std::set<char32_t>& out);

// Drawing shared between picture files.
void drawBlock(cairo_t* cr, double x, double y, int color, bool festive);
void drawIcon(cairo_t* cr, const std::string& kind, double cx, double cy, double size);
// The named text styles of the text images (title, button, menu, gold, yellow, para, badge).
TextStyle textStyleNamed(const std::string& style);

// Contact sheets for checking the pictures and fonts by eye.
int contactSheet(const std::string& assetDir, const std::string& outPng, const std::string& fontsPng,
                 const std::string& mockPng);

}  // namespace assetgen
