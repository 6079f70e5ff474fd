// The game's event trace: one record per state change, stage intro, tap, removal, result,
// game over, menu entry and challenge step, handed to a sink the app installs (the --trace
// writer, tests). Without a sink every call is a cheap no-op.
#pragma once

#include <functional>
#include <string>

#include <json/value.h>

class MainLayer;

// Emits structured game events to an optional sink.
class GameTrace {
public:
    // The sink receives the event name and its fields; "frame" and "event" are added here.
    using Sink = std::function<void(const Json::Value& record)>;
    static void setSink(Sink sink);
    static bool enabled();

    static void state(int from, int to);
    static void stage(int stageIndex, int target, int score);
    // board: the 100 colour codes before the tap, -1 for empty, row 0 first.
    static void tap(int row, int col, const int board[100]);
    static void remove(int n, long points, long k);
    static void result(int remaining, int bonus, int score, int target, bool passed);
    static void gameover(int score);
    static void menu();
    // A picked card: its prize (PROPTYPE and amount) and the lucky stars paid, 0 when free.
    static void card(int type, int value, int price);
    // A slot-machine prize: its type, the number paid, the price of the draw, a free draw.
    static void slot(int type, int number, int price, bool free);
    // A challenge accepted, completed or claimed: its id ("local-3", "online-<begin>-<stage>"),
    // the action ("accept", "complete", "claim") and its reward in lucky stars.
    static void challenge(const std::string& id, const char* action, int reward);
    static void emit(const char* event, Json::Value fields);
    // Records every board tap of the play state and the removal it caused (TapTrace.cpp).
    static void observeBoardTaps(MainLayer* layer);
};
