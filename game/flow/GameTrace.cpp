/*
 * Turns game events into JSON records and hands them to one installed sink. Each event method
 * returns early when there is no sink, otherwise packs its arguments into an object and passes it
 * to emit, which adds the frame number and event name and calls the sink directly. The sink is the
 * one piece of shared state, so it has to be set before the events it should see.
 */
#include "game/flow/GameTrace.h"

#include "engine/base/Director.h"

namespace {
// A local static is built on first use, so the sink exists even if setSink is called during static
// initialisation.
GameTrace::Sink& sink() {
    static GameTrace::Sink s;
    return s;
}
}  // namespace

void GameTrace::setSink(Sink s) { sink() = std::move(s); }
bool GameTrace::enabled() { return static_cast<bool>(sink()); }

// Checks the sink itself because it can also be called directly. Fields are copied last, so one
// named "frame" or "event" would replace the standard entry.
void GameTrace::emit(const char* event, Json::Value fields) {
    if (!sink()) return;
    Json::Value record(Json::objectValue);
    record["frame"] = static_cast<Json::Int64>(engine::Director::getInstance()->getTotalFrames());
    record["event"] = event;
    for (const std::string& name : fields.getMemberNames()) record[name] = fields[name];
    sink()(record);
}

void GameTrace::state(int from, int to) {
    if (!enabled()) return;
    Json::Value f;
    f["from"] = from;
    f["to"] = to;
    emit("state", f);
}

void GameTrace::stage(int stageIndex, int target, int score) {
    if (!enabled()) return;
    Json::Value f;
    f["stage"] = stageIndex;
    f["target"] = target;
    f["score"] = score;
    emit("stage", f);
}

// The array parameter is really a pointer, so the caller must supply 100 readable values.
void GameTrace::tap(int row, int col, const int board[100]) {
    if (!enabled()) return;
    Json::Value f;
    f["row"] = row;
    f["col"] = col;
    Json::Value cells(Json::arrayValue);
    for (int i = 0; i < 100; ++i) cells.append(board[i]);
    f["board"] = cells;
    emit("tap", f);
}

void GameTrace::remove(int n, long points, long k) {
    if (!enabled()) return;
    Json::Value f;
    f["n"] = n;
    f["points"] = static_cast<Json::Int64>(points);
    f["K"] = static_cast<Json::Int64>(k);
    emit("remove", f);
}

void GameTrace::result(int remaining, int bonus, int score, int target, bool passed) {
    if (!enabled()) return;
    Json::Value f;
    f["remaining"] = remaining;
    f["bonus"] = bonus;
    f["score"] = score;
    f["target"] = target;
    f["passed"] = passed;
    emit("result", f);
}

void GameTrace::slot(int type, int number, int price, bool free) {
    if (!enabled()) return;
    Json::Value f;
    f["type"] = type;
    f["number"] = number;
    f["price"] = price;
    f["free"] = free;
    emit("slot", f);
}

void GameTrace::gameover(int score) {
    if (!enabled()) return;
    Json::Value f;
    f["score"] = score;
    emit("gameover", f);
}

void GameTrace::menu() {
    if (!enabled()) return;
    emit("menu", Json::Value(Json::objectValue));
}

void GameTrace::card(int type, int value, int price) {
    if (!enabled()) return;
    Json::Value f;
    f["type"] = type;
    f["value"] = value;
    f["price"] = price;
    emit("card", f);
}

void GameTrace::challenge(const std::string& id, const char* action, int reward) {
    if (!enabled()) return;
    Json::Value f;
    f["id"] = id;
    f["action"] = action;
    f["reward"] = reward;
    emit("challenge", f);
}
