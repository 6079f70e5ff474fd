// The saved game, the bonus stage's record and the player's record, gathered from the play
// layer and applied back to it.
#include "game/flow/GameSaver.h"

#include "engine/Engine.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "game/online/Lottery.h"
#include "game/persistence/BonusSave.h"
#include "game/persistence/SaveGame.h"
#include "game/persistence/SettingsData.h"

// Turns the live play layer into a stored record and back, with the save slot between reading and
// applying. loadGame fills the slot and resumeGame checks and applies it, so the two run in that
// order. The timed activity and the classic game use separate files, and a bonus stage has its own
// file plus a record of its two goals. A record that fails its check is treated as absent. The
// player's stars and use counts take a separate path through loadData and saveData.
GameSaver::GameSaver(MainLayer& layer) : layer_(layer) {}

void GameSaver::saveGame() {
    const int state = layer_.getCurStateId();
    if (state != kStatePlay && state != kStateResult) return;

    const ActivitySession& activity = layer_.activity();
    const StageProgress& progress = layer_.progress();
    save::SavedGame game;
    save::GameRecord& record = game.record;
    // Cells start as empty, so a record saved from a passed stage, where the board is skipped,
    // holds no blocks.
    record.words.fill(save::kEmptyCell);
    record.words[save::kWordStage] = progress.stage();
    game.activity = activity.isActive();
    if (game.activity) {
        // The stage word does double duty: in the timed mode it carries the time left, which
        // resumeGame reads back from the same word.
        record.words[save::kWordStage] = activity.timeLeft();
        game.clearCount = activity.clearCount();
        game.clearColor = activity.clearColor();
    } else {
        game.millCount = layer_.hud().millCount();
    }
    save::storeModeValues(game);
    record.words[save::kWordScore] = progress.score();
    record.words[save::kWordState] = state;

    if (state == kStatePlay) {
        // A session that ends mid-removal keeps where the blocks come to rest, never a
        // half-moved board (the same board as the grid's once everything rests).
        int pending = 0;
        const BoardModel board = layer_.quitSave().settledBoard(&pending);
        // Points still due from the removal in progress are added now, as the settled board no
        // longer shows those blocks: 1200 with 80 pending is saved as 1280.
        record.words[save::kWordScore] += pending;
        for (int row = 0; row < kBoardSize; ++row) {
            for (int col = 0; col < kBoardSize; ++col) {
                const BlockColor color = board.colorAt(row, col);
                record.setCell(row, col, color != BlockColorNone ? static_cast<int32_t>(color) : save::kEmptyCell);
            }
        }
    } else {
        // The total was fixed when the result began, so leaving while the bonus is still flowing
        // loses nothing: 3000 plus a bonus of 800 is saved as 3800 however much has moved.
        record.words[save::kWordScore] = progress.totalScore();
        if (!layer_.boardView().isStageCleared()) {
            // A failed stage leaves nothing to resume.
            removeSavedGame();
            removeSavedBonusGame();
            return;
        }
        // A passed stage resumes with the next stage's intro; the board is not read back.
        record.words[save::kWordState] = kStateStage;
        record.words[save::kWordStage] += 1;
    }

    std::string name = save::gameFile(game.activity);
    // The goals go to a record of their own while the board and score go to the bonus file;
    // loadGame looks for this pair before the classic save.
    if (layer_.bonus().kind() == 1) {
        saveBonusGame();
        name = save::kSaveBonusFile;
    }
    const std::string path = engine::FileUtils::getInstance()->writablePathFor(name);
    engine::log("filename = %s", path.c_str());
    if (!save::writeGameRecord(name, record)) engine::log("MainLayer::saveGame could not write %s", path.c_str());
}

void GameSaver::loadGame() {
    engine::log("MainLayer::loadGame");
    bool bonus = false;
    std::string name = save::kSaveFile;
    if (layer_.activity().isActive()) {
        name = save::gameFile(true);
    } else if (saveBonusGameExist()) {
        name = save::kSaveBonusFile;
        bonus = true;
    }
    // The slot is filled before the bonus goals are loaded, because loadBonusGame takes the saved
    // stage from it.
    saveSlot_.readGameRecord(name);
    if (bonus) loadBonusGame();
}

void GameSaver::resumeGame() {
    engine::log("MainLayer::resumeGame");
    std::string why;
    // An unfilled slot is caught first, since gameRecord() has a record to check only when
    // holdsRecord() is true.
    if (!saveSlot_.holdsRecord()) {
        why = "the record holds " + std::to_string(saveSlot_.length()) + " bytes";
    } else {
        why = save::checkGameRecord(saveSlot_.gameRecord());
    }
    if (!why.empty()) {
        // A damaged record counts as no saved game: a new game starts instead.
        engine::log("MainLayer::resumeGame: saved game refused, %s", why.c_str());
        layer_.flags().setResumed(false);
        layer_.changeState(kStateStage);
        return;
    }
    const save::GameRecord record = saveSlot_.gameRecord();
    StageProgress& progress = layer_.progress();
    progress.setStage(record.words[save::kWordStage]);
    progress.setScore(record.words[save::kWordScore]);
    // The shown score starts level with the real one; ResultState holds back its ending while the
    // two differ.
    progress.setDisplayScore(progress.score());
    ActivitySession& activity = layer_.activity();
    const save::SavedGame values = save::readModeValues(activity.isActive());
    if (activity.isActive()) {
        activity.setTimeLeft(record.words[save::kWordStage]);
        activity.setClearCount(values.clearCount);
        activity.setClearColor(values.clearColor);
    } else {
        layer_.hud().setMillCount(values.millCount);
        layer_.windMill().setMillPercentage();
    }
    const int state = record.words[save::kWordState];
    if (state == kStatePlay) {
        for (int row = kBoardSize - 1; row >= 0; --row) {
            for (int col = kBoardSize - 1; col >= 0; --col) {
                const int32_t code = record.cell(row, col);
                if (code != save::kEmptyCell) layer_.boardView().createBlockAtRow(row, col, static_cast<BlockColor>(code));
            }
        }
    }
    // The flag and the labels are set before changeState, so the state being entered finds a
    // resumed game and not a fresh one.
    layer_.flags().setResumed(true);
    layer_.stageFlow().initStageLabels();
    layer_.changeState(state);
    engine::log("MainLayer::resumeGame state:%d", state);
}

bool GameSaver::savedGameExists() {
    const bool activity = layer_.activity().isActive();
    // A stored bonus stage answers for the classic mode without reading the slot; resumeGame still
    // checks the record itself.
    if (!activity && saveBonusGameExist()) return true;
    saveSlot_.readGameRecord(save::gameFile(activity));
    if (!saveSlot_.holdsRecord()) return false;
    const std::string why = save::checkGameRecord(saveSlot_.gameRecord());
    if (!why.empty()) {
        engine::log("saved game refused: %s", why.c_str());
        return false;
    }
    return true;
}

void GameSaver::removeSavedGame() {
    ActivitySession& activity = layer_.activity();
    // Both the stored values and the live ones go back to their starting point, so the next game
    // does not pick up the ended game's time, colour or counts.
    save::resetModeValues(activity.isActive());
    if (activity.isActive()) {
        activity.setTimeLeft(40);
        activity.setClearCount(0);
        activity.setClearColor(5);
    } else {
        layer_.hud().setMillCount(4);
        layer_.windMill().setMillPercentage();
    }
    save::writeRemovedGameRecord(activity.isActive());
}

bool GameSaver::saveBonusGameExist() { return save::bonusGameExists(); }

void GameSaver::removeSavedBonusGame() { save::removeBonusGame(); }

void GameSaver::saveBonusGame() {
    const BonusRound& bonus = layer_.bonus();
    // The record has room for exactly two goals, and the iterators below need both to exist.
    if (bonus.goals().size() != 2) {
        engine::log("MainLayer::saveBonusGame: %d goals instead of two, not saved", static_cast<int>(bonus.goals().size()));
        return;
    }
    auto first = bonus.goals().begin();
    auto second = std::next(first);
    save::BonusRecord record;
    record.color1 = first->first;
    record.color2 = second->first;
    record.collected1 = first->second.first;
    record.collected2 = second->second.first;
    record.needed1 = first->second.second;
    record.needed2 = second->second.second;
    record.putAsideScore = bonus.scoreBeforeBonus();
    save::writeBonusGame(record);
}

void GameSaver::loadBonusGame() {
    const int savedStage = saveSlot_.word(save::kWordStage);
    // Stages are stored from 0 and gifts are looked up from 1, so a saved 4 asks for gift 5; a
    // negative ID means there is none.
    if (Lottery::getInstance()->getBonusGift(savedStage + 1).ID < 0) {
        // The event that offered this bonus stage is gone.
        removeSavedBonusGame();
        return;
    }
    save::BonusRecord record;
    if (!save::readBonusGame(record)) return;
    BonusRound& bonus = layer_.bonus();
    bonus.goals().clear();
    bonus.goals()[record.color1] = {record.collected1, record.needed1};
    bonus.goals()[record.color2] = {record.collected2, record.needed2};
    layer_.bonusStage().startBonus(true);
    // Set after startBonus, so the stored score is the value that stands.
    bonus.setScoreBeforeBonus(record.putAsideScore);
}

void GameSaver::loadItemInfo() { saveSlot_.readItemRecord(); }

void GameSaver::saveItemInfo() { saveSlot_.writeItemRecord(); }

void GameSaver::loadData() {
    PlayFlags& flags = layer_.flags();
    PropInventory& props = layer_.props();
    // The first-play mark is missing until storeFirstPlay writes it, so the gifts below are given
    // once and later starts load the record.
    flags.setFirstPlay(!save::hasPlayedBefore());
    if (flags.isFirstPlay()) {
        // The gifts of a fresh install: 20 lucky stars and one more of each board prop.
        props.setLuckyStars(20);
        layer_.propController().shop().addProp(PROP_HAMMER, 1);
        layer_.propController().shop().addProp(PROP_PENCIL, 1);
        layer_.propController().shop().addProp(PROP_SHUFFLE, 1);
        layer_.propController().shop().addProp(PROP_ADDTIME, 0);
        props.setUsedCount(PropUse::Hammer, 0);
        props.setUsedCount(PropUse::Shuffle, 0);
        props.setUsedCount(PropUse::SelectColor, 0);
        save::storeFirstPlay();
        // saveData() flushes the marks, the counters and the balance in one commit.
        saveData();
        return;
    }
    const save::PlayerRecord record = save::loadPlayerRecord();
    props.setLuckyStars(record.luckyStars);
    props.setUsedCount(PropUse::Hammer, record.hammerCount);
    props.setUsedCount(PropUse::AddTime, record.addTimeCount);
    props.setUsedCount(PropUse::Shuffle, record.shuffleCount);
    props.setUsedCount(PropUse::SelectColor, record.selectedColorCount);
    props.setUsedCount(PropUse::ActLife, record.actLifeCount);
}

void GameSaver::saveData() { save::storeLuckyStars(layer_.props().luckyStars()); }
