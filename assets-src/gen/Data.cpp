// Data assets: the string tables, the server address, the local challenge table, the
// local slot-machine awards and the block-explosion particle definitions.
#include "Catalog.h"

#include <cstdio>

namespace assetgen {

namespace {

// Builds the game's small data files as text and registers a single job that writes them through
// the Sink. The string tables are read from the input folder when the job runs, while the
// particle, challenge and slot files are formatted from constant tables here. The formatting
// functions keep no state and return the complete text.
std::string particlePlist(int color) {
    // Tints match the block colours: red, green, blue, yellow, purple.
    const double tint[5][3] = {{0.95, 0.25, 0.3}, {0.3, 0.9, 0.35}, {0.25, 0.6, 1.0}, {1.0, 0.82, 0.15}, {0.7, 0.35, 0.95}};
    // color is used as a row index without a check, so it must be 0 to 4, the range the job below
    // loops over.
    const double* t = tint[color];
    // One numeric plist entry. The flag picks the tag: integer entries are cast and written as
    // <integer>, the rest as <real> with four decimals, so 0.55 becomes 0.5500.
    struct Entry {
        const char* key;
        double value;
        bool integer;
    };
    // Some values depend on each other: 240 particles a second for 0.1 seconds makes 24, which is
    // maxParticles, and a variance of 180 around 90 degrees covers the full circle. Start and
    // finish share the tint while alpha falls from 1 to 0, so particles fade out without changing
    // their base colour.
    const Entry entries[] = {
        {"maxParticles", 24, true},
        {"duration", 0.1, false},
        {"emissionRate", 240, false},
        {"angle", 90, false},
        {"angleVariance", 180, false},
        {"speed", 210, false},
        {"speedVariance", 70, false},
        {"gravityx", 0, false},
        {"gravityy", -420, false},
        {"radialAcceleration", 0, false},
        {"radialAccelVariance", 0, false},
        {"tangentialAcceleration", 0, false},
        {"tangentialAccelVariance", 0, false},
        {"particleLifespan", 0.55, false},
        {"particleLifespanVariance", 0.2, false},
        {"startParticleSize", 30, false},
        {"startParticleSizeVariance", 10, false},
        {"finishParticleSize", 8, false},
        {"finishParticleSizeVariance", 4, false},
        {"rotationStart", 0, false},
        {"rotationStartVariance", 180, false},
        {"rotationEnd", 0, false},
        {"rotationEndVariance", 360, false},
        {"startColorRed", t[0], false},
        {"startColorGreen", t[1], false},
        {"startColorBlue", t[2], false},
        {"startColorAlpha", 1, false},
        {"startColorVarianceRed", 0.1, false},
        {"startColorVarianceGreen", 0.1, false},
        {"startColorVarianceBlue", 0.1, false},
        {"startColorVarianceAlpha", 0, false},
        {"finishColorRed", t[0], false},
        {"finishColorGreen", t[1], false},
        {"finishColorBlue", t[2], false},
        {"finishColorAlpha", 0, false},
        {"finishColorVarianceRed", 0, false},
        {"finishColorVarianceGreen", 0, false},
        {"finishColorVarianceBlue", 0, false},
        {"finishColorVarianceAlpha", 0, false},
        {"sourcePositionVariancex", 10, false},
        {"sourcePositionVariancey", 10, false},
        {"blendFuncSource", 770, true},
        {"blendFuncDestination", 771, true},
        {"emitterType", 0, true},
    };
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    char buf[256];
    for (const Entry& e : entries) {
        // The cast is required: passing a double for %d is undefined behaviour.
        if (e.integer) std::snprintf(buf, sizeof buf, "    <key>%s</key>\n    <integer>%d</integer>\n", e.key, int(e.value));
        else std::snprintf(buf, sizeof buf, "    <key>%s</key>\n    <real>%.4f</real>\n", e.key, e.value);
        s += buf;
    }
    // The texture name is a string, so it can't go through the numeric table. It is added last,
    // together with the closing tags.
    s += "    <key>textureFileName</key>\n    <string>eff_click_star.png</string>\n</dict>\n</plist>\n";
    return s;
}

std::string challengeJson() {
    // Every index the weekly draw can pick (0 to 10, 12, 13; 11 too for completeness):
    // later indices ask for later stages and pay more.
    std::string s = "{\n  \"data\": [\n";
    // The two arrays run in parallel, so an entry must be added to both, and the loop bound and
    // comma test changed with them. Position 3 gives index 3, stage 8, base 12.
    const int stages[14] = {3, 5, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 30};
    const int awards[14] = {5, 8, 10, 12, 15, 18, 20, 22, 25, 28, 30, 32, 35, 40};
    char buf[128];
    for (int i = 0; i < 14; ++i) {
        // The last entry gets no comma, since JSON forbids a trailing one.
        std::snprintf(buf, sizeof buf, "    {\"index\": %d, \"stage\": %d, \"base\": %d}%s\n", i, stages[i], awards[i],
                      i < 13 ? "," : "");
        s += buf;
    }
    return s + "  ]\n}\n";
}

std::string slotsJson() {
    // Award table of the slot machine when the download carries none: type (0 lucky stars,
    // 1 hammer, 2 shuffle, 3 colour brush), how many (at most 99) and the draw weight.
    const int rows[][3] = {{0, 5, 30}, {0, 10, 18}, {0, 20, 8}, {0, 50, 2}, {1, 1, 16},
                           {1, 3, 5},  {2, 1, 14},  {2, 3, 4},  {3, 1, 14}, {3, 2, 6}};
    std::string s = "[\n";
    char buf[128];
    // The count comes from the table itself, so rows can be added or removed without touching the
    // loop or its comma test.
    size_t n = sizeof rows / sizeof rows[0];
    for (size_t i = 0; i < n; ++i) {
        // Weights are relative, not percentages: the ten rows add up to 117.
        std::snprintf(buf, sizeof buf, "  {\"type\": %d, \"number\": %d, \"weight\": %d}%s\n", rows[i][0], rows[i][1],
                      rows[i][2], i + 1 < n ? "," : "");
        s += buf;
    }
    return s + "]\n";
}

}  // namespace

void addDataJobs(const Context& ctx, Jobs& jobs) {
    // The job runs later on a worker thread, so it captures its own copy of the path and doesn't
    // depend on ctx still being alive.
    std::string dir = ctx.inputDir;
    jobs.push_back({"data", [dir](Sink& sink) {
        // The Chinese table goes to the root and the English one under en/ with the same file
        // name.
        sink.write("labelttf.properties", readFile(dir + "/text/labelttf.zh.properties"));
        sink.write("en/labelttf.properties", readFile(dir + "/text/labelttf.en.properties"));
        sink.write("server", std::string("http://127.0.0.1:8787/"));
        sink.write("challenge.json", challengeJson());
        sink.write("slots.json", slotsJson());
        // The number in the file name is the tint row, so eff_click_star_0.plist is red and
        // eff_click_star_4.plist purple.
        for (int c = 0; c < 5; ++c) sink.write("eff_click_star_" + std::to_string(c) + ".plist", particlePlist(c));
    }});
}

}  // namespace assetgen
