// The play layer's board operations, each handed on to the board's view and its parts
// (game/board/BoardView.h), so that code written against the layer keeps working.
#include "game/board/Block.h"
#include "game/board/BoardEffects.h"
#include "game/board/BoardInput.h"
#include "game/board/BoardView.h"
#include "game/board/FireworksPool.h"
#include "game/flow/MainLayer.h"

// Routes the layer's board calls to four places: the board view itself, and its input(), effects()
// and fireworks() parts. Most calls go through boardView_, which must be set before they are made.
// Sounds reset, board left edge, cell size, cell position, group score and landing frame are asked
// of the BoardView class, so those work with no board at hand. Nothing is computed or stored here,
// so a change of behaviour belongs in the view or the part named in the call.
void MainLayer::resetBoardSounds() { BoardView::resetBoardSounds(); }

bool MainLayer::initBoard() { return boardView_->initBoard(); }
void MainLayer::enableBoardTouch() { boardView_->input().enableBoardTouch(); }
engine::EventListenerTouchAllAtOnce* MainLayer::touchListener() const { return boardView_->input().touchListener(); }

// Grid, geometry and blocks.
const std::array<Block*, kBoardCells>& MainLayer::blocks() const { return boardView_->blocks(); }
engine::SpriteBatchNode* MainLayer::blockBatch() const { return boardView_->blockBatch(); }
int MainLayer::boardLeft() { return BoardView::boardLeft(); }
// The full width of a cell. BoardKeys halves it and takes off half of its line of 4 so that the
// cursor's frame stays inside the cell: a width of 48 would give 24 - 2 = 22 to each side of the
// centre.
float MainLayer::cellWidth() { return BoardView::cellWidth(); }
float MainLayer::cellHeight() { return BoardView::cellHeight(); }
Block* MainLayer::blockAt(int row, int col) const { return boardView_->blockAt(row, col); }
// Row comes before column, as in the other grid calls; both are int, so a swapped pair compiles
// and names another cell. BoardKeys counts the Up key as row +1 and the Right key as column +1.
void MainLayer::setBlockAtRow(int row, int col, Block* block) { boardView_->setBlockAtRow(row, col, block); }
BlockState MainLayer::stateOf(const Block* block) const { return boardView_->stateOf(block); }
int MainLayer::selectCountOf(const Block* block) const { return boardView_->selectCountOf(block); }
// Takes a const block, so code that may only read a block can still change its state through the
// view. Read the state back with stateOf, which asks the same view.
void MainLayer::setBlockState(const Block* block, BlockState state) { boardView_->setBlockState(block, state); }
void MainLayer::setBlockColor(Block* block, BlockColor color) { boardView_->setBlockColor(block, color); }
// Gives the centre of a cell in the layer's own coordinates, not the screen's. BoardKeys draws
// around it directly, since its cursor node is a child of the layer, but converts it with
// convertToWorldSpace before it sends a touch there. Leaving that step out would put the tap off
// the cell whenever the layer is moved or scaled.
engine::Vec2 MainLayer::originBlockPositionAtRow(int row, int col) const { return BoardView::originBlockPositionAtRow(row, col); }
Block* MainLayer::findBlockAt(const engine::Vec2& point) const { return boardView_->findBlockAt(point); }
Block* MainLayer::createBlockAtRow(int row, int col, BlockColor color) { return boardView_->createBlockAtRow(row, col, color); }
Block* MainLayer::createBlock(BlockColor color) { return boardView_->createBlock(color); }
void MainLayer::createBlocks() { boardView_->createBlocks(); }
void MainLayer::clearBoard() { boardView_->clearBoard(); }
std::string MainLayer::getNameFromBlockColor(BlockColor color) const { return boardView_->getNameFromBlockColor(color); }
int MainLayer::getBlockValue(int row, int col) const { return boardView_->getBlockValue(row, col); }
void MainLayer::deselectAllBlocks() { boardView_->deselectAllBlocks(); }
void MainLayer::putSprite(int row, int col, Block* block) { boardView_->putSprite(row, col, block); }

// Group search, selection, removal and scoring.
int MainLayer::visitSameBlocksAtRow(int row, int col, BlockColor color, BlockState state, int mark) { return boardView_->visitSameBlocksAtRow(row, col, color, state, mark); }
void MainLayer::resetvisitFlags() { boardView_->resetvisitFlags(); }
void MainLayer::resetSelectCount() { boardView_->resetSelectCount(); }
bool MainLayer::isAnySolution() { return boardView_->isAnySolution(); }
int MainLayer::numberOfBlocks() const { return boardView_->numberOfBlocks(); }
long MainLayer::getScore(long n) { return BoardView::getScore(n); }
void MainLayer::selectGroupOf(Block* tapped, const engine::Vec2& touchPoint) { boardView_->selectGroupOf(tapped, touchPoint); }
void MainLayer::displayGainingScore(int n, const engine::Vec2& at, float delay) { boardView_->displayGainingScore(n, at, delay); }
// Not the same call as playCheers: this one hands the count and the delay to the view, while
// playCheers goes to the effects part with no arguments.
void MainLayer::doCheers(int n, float delay) { boardView_->doCheers(n, delay); }
void MainLayer::destroyBlock(BlockColor color) { boardView_->destroyBlock(color); }
MovingLabel* MainLayer::takeScoreLabel(const std::string& text, const engine::Vec2& at) { return boardView_->effects().takeScoreLabel(text, at); }
void MainLayer::BeginCheckBlocks() { boardView_->BeginCheckBlocks(); }
void MainLayer::EndCheckBlocks() { boardView_->EndCheckBlocks(); }

// Settling.
int MainLayer::lastLandingFrame() { return BoardView::lastLandingFrame(); }
// The frame is kept by the BoardView class and not by one view, so every reader of
// lastLandingFrame sees the value set here, whichever board it came from.
void MainLayer::setLastLandingFrame(int frame) { BoardView::setLastLandingFrame(frame); }
void MainLayer::updateBlocks(float dt) { boardView_->updateBlocks(dt); }
void MainLayer::addPopForce(Block* block, float force) { boardView_->addPopForce(block, force); }
// The flag is still passed on, whatever its parameter name says, so the view receives the caller's
// value.
void MainLayer::checkBlanks(bool unused) { boardView_->checkBlanks(unused); }
void MainLayer::fillEmptyBlocks() { boardView_->fillEmptyBlocks(); }
void MainLayer::fillEmptyColumns() { boardView_->fillEmptyColumns(); }
bool MainLayer::isEmptyColumn(int col) const { return boardView_->isEmptyColumn(col); }
bool MainLayer::isMovingColumn(int col) const { return boardView_->isMovingColumn(col); }
bool MainLayer::isAllBlockCalmDown() const { return boardView_->isAllBlockCalmDown(); }

// Special blocks.
int MainLayer::specialColor() const { return boardView_->specialColor(); }
int MainLayer::visitBow(Block* bomb) { return boardView_->visitBow(bomb); }
int MainLayer::visitRgb(Block* rainbow) { return boardView_->visitRgb(rainbow); }

// Stage target and clearing bonus.
int MainLayer::getClearScore() const { return boardView_->getClearScore(); }
bool MainLayer::isStageCleared() const { return boardView_->isStageCleared(); }
int MainLayer::getBonus(int n) const { return boardView_->getBonus(n); }
int MainLayer::destroyRemainingBlocks() { return boardView_->destroyRemainingBlocks(); }
void MainLayer::destroyBlocksImmediately() { boardView_->destroyBlocksImmediately(); }
void MainLayer::stageOver(float dt) { boardView_->stageOver(dt); }

// Touch input.
void MainLayer::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) { boardView_->input().onTouchesBegan(touches, event); }
// A tap made by BoardKeys sends a began and an ended touch at the same point with no move between
// them, so a tap must not count on this call having come.
void MainLayer::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) { boardView_->input().onTouchesMoved(touches, event); }
void MainLayer::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) { boardView_->input().onTouchesEnded(touches, event); }
void MainLayer::setTouchMode(bool on) { boardView_->input().setTouchMode(on); }

// Effects.
const std::vector<ParticleBlockExplosion*>& MainLayer::explosionPool() const { return boardView_->effects().explosionPool(); }
// This list holds counted references, while fireworksOnScreen holds plain pointers. A pointer
// copied from that other list does not keep its fireworks alive.
const std::vector<engine::RefPtr<Fireworks>>& MainLayer::freeFireworksList() const { return boardView_->fireworks().freeFireworksList(); }
const std::vector<Fireworks*>& MainLayer::fireworksOnScreen() const { return boardView_->fireworks().fireworksOnScreen(); }
engine::Sprite* MainLayer::flashSprite() const { return boardView_->effects().flashSprite(); }
void MainLayer::createBlockParticlesAt(const engine::Vec2& point, BlockColor color) { boardView_->effects().createBlockParticlesAt(point, color); }
void MainLayer::createFireworksPool() { boardView_->fireworks().createFireworksPool(); }
void MainLayer::destroyFireworksPool() { boardView_->fireworks().destroyFireworksPool(); }
// Returns a plain pointer, so the caller holds no counted reference through it.
Fireworks* MainLayer::allocFireworks() { return boardView_->fireworks().allocFireworks(); }
void MainLayer::freeFireworks(Fireworks* fireworks) { boardView_->fireworks().freeFireworks(fireworks); }
void MainLayer::createFirework() { boardView_->fireworks().createFirework(); }
// Count first, then delay. Numbers convert silently here: a swapped createFireworks(1.5f, 3) would
// ask for 1 firework with a delay of 3.
void MainLayer::createFireworks(int count, float delay) { boardView_->fireworks().createFireworks(count, delay); }
void MainLayer::checkToRemoveFireworks() { boardView_->fireworks().checkToRemoveFireworks(); }
void MainLayer::makeFlashEffect() { boardView_->effects().makeFlashEffect(); }
void MainLayer::playCheers() { boardView_->effects().playCheers(); }
void MainLayer::playApplauseSound() { boardView_->effects().playApplauseSound(); }
engine::FiniteTimeAction* MainLayer::makeShakeAnim() { return boardView_->effects().makeShakeAnim(); }
void MainLayer::addCloud() { boardView_->effects().addCloud(); }
engine::Vec2 MainLayer::getcludePosition(int i) const { return boardView_->effects().getcludePosition(i); }
void MainLayer::removeSprite(engine::Node* node) { boardView_->effects().removeSprite(node); }
