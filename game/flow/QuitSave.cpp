// Saving when the session ends without the back key: the window closed, SIGTERM, the
// session's end or the background hook. The player may quit in the middle of a removal,
// a fall or a shuffle; the save then holds the board those moves will come to rest on and
// the points the running removal still pays, so that a resumed game is neither half-moved
// nor short of what was already won.
#include "game/flow/QuitSave.h"

#include "engine/Engine.h"
#include "game/board/BoardView.h"
#include "game/props/PropController.h"
#include "game/board/Block.h"
#include "game/flow/GameStates.h"
#include "game/content/LanguageUtil.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "game/persistence/CryptoFile.h"
#include "game/persistence/SaveNotice.h"
#include "game/persistence/SaveRecords.h"
#include "game/persistence/SettingsKeys.h"

BoardModel QuitSave::settledBoard(int* pendingPoints) const {
    const BoardModel& model = layer_.boardModel();
    const BoardView::PendingSpecial& special = layer_.boardView().pendingSpecial();
    BoardModel board = model;
    int points = 0;
    if (layer_.propController().modes().isShuffling()) {
        // Every block goes to its planned cell when the last move arrives.
        BoardModel placed;
        for (int row = 0; row < kBoardSize; ++row) {
            for (int col = 0; col < kBoardSize; ++col) {
                if (!model.hasBlock(row, col)) continue;
                const std::pair<int, int> to = layer_.propController().modes().shuffleTarget(BoardModel::indexOf(row, col));
                placed.place(to.first, to.second, model.colorAt(row, col));
            }
        }
        board = placed;
    }
    bool specialPops = false;
    for (int row = 0; row < kBoardSize; ++row) {
        for (int col = 0; col < kBoardSize; ++col) {
            if (!board.hasBlock(row, col)) continue;
            if (board.stateAt(row, col) == BlockStateDestroying) {
                if (const Block* block = layer_.boardView().blockAt(row, col)) points += block->subScore;
                board.remove(row, col);
                specialPops = specialPops || (row == special.row && col == special.col);
            } else {
                board.place(row, col, board.colorAt(row, col));  // at rest, unmarked
            }
        }
    }
    // The special block a big group leaves behind appears where it popped, unless the
    // removal empties the board.
    if (special.color != 0 && specialPops && board.numberOfBlocks() != 0)
        board.place(special.row, special.col, static_cast<BlockColor>(special.color));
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

void QuitSave::saveOnQuit() {
    const int state = layer_.getCurStateId();
    engine::logTagged(engine::LogLevel::Info, "game", "saving on quit (state %d)", state);
    // The high score the player saw is the one the next start shows.
    int pending = 0;
    if (state == kStatePlay) settledBoard(&pending);
    const int reached = layer_.progress().score() + pending;
    if (layer_.progress().isHiScoreEnabled() && layer_.bonus().kind() == 0 && reached > layer_.progress().hiScore()) {
        layer_.progress().setHiScore(reached);
        if (auto* label = layer_.hud().hiScoreLabel()) label->setString(formatKey("MainLayerStr34", layer_.progress().hiScore()));
    }
    if (state == kStatePlay || state == kStateResult) layer_.stageFlow().saveHiScore(layer_.progress().hiScore());
    if (state == kStateStage) saveStageIntro();
    else layer_.gameSaver().saveGame();
    // The process may be killed any moment now (a phone in the background, a log-out):
    // everything queued for the writer thread, these saves and earlier ones, goes to the
    // disk before this returns.
    save::finishSaves();
}

void QuitSave::saveStageIntro() {
    // Leaving through the back key is not possible during a stage's intro, so saveGame
    // keeps nothing then; a session that ends there keeps the stage it introduces, which
    // starts again with its intro, as a stage passed in the result state does.
    if (layer_.activity().isActive() || layer_.bonus().kind() != 0 || layer_.progress().stage() < 0) return;
    save::GameRecord record;
    record.words.fill(save::kEmptyCell);
    record.words[save::kWordStage] = layer_.progress().stage();
    record.words[save::kWordScore] = layer_.progress().score();
    record.words[save::kWordState] = kStateStage;
    if (layer_.hud().millCount() >= 0) {
        auto* store = engine::UserDefault::getInstance();
        store->setIntegerForKey(keys::kMillCount, layer_.hud().millCount());
        store->flush();
    }
    const auto bytes = record.toBytes();
    if (!CryptoFile(save::kSaveFile, save::kKeyGame).write(reinterpret_cast<const char*>(bytes.data()), save::kGameRecordBytes))
        engine::logTagged(engine::LogLevel::Warn, "game", "cannot save the stage on quit");
}
