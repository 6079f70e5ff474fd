// Fuzz target: the `--input` scripts. Each input is a whole script. A script taken gives
// events in frame order (file order within a frame) at frames from 0 on; a script refused
// names the line, and never quotes the file's text: a file given by mistake (a password
// file, say) must not reach the terminal. That is checked with a marker word put on a line
// after a script that parsed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzEnv.h"
#include "app/desktop/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text = fuzzenv::asText(data, size);
    glimzo::InputScript script;
    std::string error;
    if (!script.parse(text, error)) {
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    long previous = 0;
    int previousLine = 0;
    for (const glimzo::ScriptEvent& event : script.events) {
        if (event.frame < 0 || event.frame < previous) std::abort();
        if (event.frame == previous && event.line < previousLine) std::abort();
        previous = event.frame;
        previousLine = event.line;
    }
    // The same script with a line the parser must refuse: its message leaves the word out.
    const std::string marked = text + "\n7 tap 12 Qv7Kx9secret\n";
    glimzo::InputScript again;
    std::string why;
    if (again.parse(marked, why)) std::abort();
    if (why.empty() || why.find("Qv7Kx9") != std::string::npos) std::abort();
    return 0;
}
