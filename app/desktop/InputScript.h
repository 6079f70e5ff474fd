// Scripted input for headless runs: one event per line, `FRAME tap X Y`, `FRAME drag X Y`,
// `FRAME release X Y` (touch began, moved, ended, in design units), `FRAME key back|menu`
// and `FRAME quit`. `#` starts a comment; blank lines are skipped. Frames count from 0 and
// the events of a frame are injected before that frame is stepped, in file order.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace glimzo {

struct ScriptEvent {
    enum class Kind { Tap, Drag, Release, KeyBack, KeyMenu, Quit };
    long frame = 0;
    Kind kind = Kind::Tap;
    engine::Vec2 pos;  // design units, for the three touch kinds
    int line = 0;      // line in the file, for messages
};

struct InputScript {
    std::vector<ScriptEvent> events;  // sorted by frame, file order kept within a frame

    // Parses the text; on a bad line returns false with "line N: ..." in `error`.
    bool parse(const std::string& text, std::string& error);
    // Reads and parses a file; errors name the file.
    bool load(const std::string& path, std::string& error);
};

}  // namespace glimzo
