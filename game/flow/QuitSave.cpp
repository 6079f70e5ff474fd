// Saving when the session ends without the back key: the window closed, SIGTERM, the
// session's end or the background hook. The player may quit in the middle of a removal,
// a fall or a shuffle; the save then holds the board those moves will come to rest on and
// the points the running removal still pays, so that a resumed game is neither half-moved
// nor short of what was already won.
#include "engine/Engine.h"
#include "game/board/Block.h"
#include "game/flow/GameStates.h"
#include "game/content/LanguageUtil.h"
#include "game/flow/MainLayer.h"
#include "game/persistence/CryptoFile.h"
#include "game/persistence/SaveRecords.h"
#include "game/persistence/SettingsKeys.h"

BoardModel MainLayer::settledBoard(int* pendingPoints) const {
    BoardModel board = board_;
    int points = 0;
    if (isShuffling()) {
        // Every block goes to its planned cell when the last move arrives.
        BoardModel placed;
        for (int row = 0; row < kBoardSize; ++row) {
            for (int col = 0; col < kBoardSize; ++col) {
                if (!board_.hasBlock(row, col)) continue;
                const std::pair<int, int> to = propModes_.shuffleTarget(BoardModel::indexOf(row, col));
                placed.place(to.first, to.second, board_.colorAt(row, col));
            }
        }
        board = placed;
    }
    bool specialPops = false;
    for (int row = 0; row < kBoardSize; ++row) {
        for (int col = 0; col < kBoardSize; ++col) {
            if (!board.hasBlock(row, col)) continue;
            if (board.stateAt(row, col) == BlockStateDestroying) {
                if (const Block* block = blockAt(row, col)) points += block->subScore;
                board.remove(row, col);
                specialPops = specialPops || (row == specialRow_ && col == specialCol_);
            } else {
                board.place(row, col, board.colorAt(row, col));  // at rest, unmarked
            }
        }
    }
    // The special block a big group leaves behind appears where it popped, unless the
    // removal empties the board.
    if (specialColor_ != 0 && specialPops && board.numberOfBlocks() != 0)
        board.place(specialRow_, specialCol_, static_cast<BlockColor>(specialColor_));
    auto rest = [&board] {
        for (int row = 0; row < kBoardSize; ++row)
            for (int col = 0; col < kBoardSize; ++col)
                if (board.hasBlock(row, col)) board.setState(row, col, BlockStateIdle);
    };
    while (!board.checkBlanks().empty()) rest();
    while (!board.fillEmptyColumns().empty()) rest();
    if (pendingPoints) *pendingPoints = points;
    return board;
}

void MainLayer::saveOnQuit() {
    const int state = getCurStateId();
    engine::logTagged(engine::LogLevel::Info, "game", "saving on quit (state %d)", state);
    // The high score the player saw is the one the next start shows.
    int pending = 0;
    if (state == kStatePlay) settledBoard(&pending);
    const int reached = progress_.score() + pending;
    if (progress_.isHiScoreEnabled() && bonus_.kind() == 0 && reached > progress_.hiScore()) {
        progress_.setHiScore(reached);
        if (auto* label = hud_.hiScoreLabel()) label->setString(formatKey("MainLayerStr34", progress_.hiScore()));
    }
    if (state == kStatePlay || state == kStateResult) saveHiScore(progress_.hiScore());
    if (state == kStateStage) {
        saveStageIntro();
        return;
    }
    saveGame();
}

void MainLayer::saveStageIntro() {
    // Leaving through the back key is not possible during a stage's intro, so saveGame
    // keeps nothing then; a session that ends there keeps the stage it introduces, which
    // starts again with its intro, as a stage passed in the result state does.
    if (activity_.isActive() || bonus_.kind() != 0 || progress_.stage() < 0) return;
    save::GameRecord record;
    record.words.fill(save::kEmptyCell);
    record.words[save::kWordStage] = progress_.stage();
    record.words[save::kWordScore] = progress_.score();
    record.words[save::kWordState] = kStateStage;
    if (hud_.millCount() >= 0) {
        auto* store = engine::UserDefault::getInstance();
        store->setIntegerForKey(keys::kMillCount, hud_.millCount());
        store->flush();
    }
    const auto bytes = record.toBytes();
    if (!CryptoFile(save::kSaveFile, save::kKeyGame).write(reinterpret_cast<const char*>(bytes.data()), save::kGameRecordBytes))
        engine::logTagged(engine::LogLevel::Warn, "game", "cannot save the stage on quit");
}
