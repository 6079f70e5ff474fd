// The play layer's prop operations, kept for the callers that still name them on the layer:
// each hands the call to its object of the PropController (game/props/PropController.h).
#include "game/flow/MainLayer.h"

// The props' node tags that the board section names too: one value each.
static_assert(int{PropShop::kItemNoteTag} == int{MainLayer::kPriceNoteTag}, "the item note's tag is the board's price note tag");
// int{} brings both tags to one type before they are compared and rejects a narrowing conversion.
// A node found by tag needs the same number on both sides, so a change to one constant alone stops
// the build here.
static_assert(int{PropShop::kGroupLabelTag} == int{MainLayer::kGroupLabelTag}, "the group label's tag is the board's");

// propController_ is used without a null check here and below, so the controller must be built
// before these operations are called; the calls made on PropShop itself are the exception.
void MainLayer::initProps() { propController_->initProps(); }

// Request, query and withdrawal are called on the PropShop class, not on this layer's shop(), so
// they need no controller and the request is not tied to one layer.
void MainLayer::requestPropRefresh() { PropShop::requestPropRefresh(); }
bool MainLayer::isPropRefreshRequested() { return PropShop::isPropRefreshRequested(); }
void MainLayer::withdrawPropRefresh() { PropShop::withdrawPropRefresh(); }

void MainLayer::loadPropNum() { propController_->shop().loadPropNum(); }
// GameSaver::loadData gives its first-play props through shop().addProp directly, so logic placed
// in this forward would be skipped there; it belongs in PropShop.
void MainLayer::addProp(PROPTYPE type, int n) { propController_->shop().addProp(type, n); }
void MainLayer::setProp(PROPTYPE type, int n) { propController_->shop().setProp(type, n); }
bool MainLayer::removeProp(PROPTYPE type, int n) { return propController_->shop().removeProp(type, n); }
int MainLayer::getPropNum(PROPTYPE type) const { return propController_->shop().getPropNum(type); }
bool MainLayer::checkPropEnough(PROPTYPE type, int n) const { return propController_->shop().checkPropEnough(type, n); }
void MainLayer::refreshProp(PROPTYPE type, int n) { propController_->shop().refreshProp(type, n); }
void MainLayer::refreshPropNumTotal() { propController_->shop().refreshPropNumTotal(); }
// The lookup takes no shop object: it is called on the class, so it works without propController_.
PROPTYPE MainLayer::getPropTypeByID(int id) { return PropShop::getPropTypeByID(id); }
void MainLayer::saveHammerUsedCount() { propController_->shop().saveHammerUsedCount(); }
void MainLayer::saveShuffleUsedCount() { propController_->shop().saveShuffleUsedCount(); }
void MainLayer::SaveSelectColorCount() { propController_->shop().SaveSelectColorCount(); }
void MainLayer::saveAddTimeUsedCount() { propController_->shop().saveAddTimeUsedCount(); }
void MainLayer::saveActLifeUsedCount() { propController_->shop().saveActLifeUsedCount(); }
int MainLayer::getHammerPrice() const { return propController_->shop().getHammerPrice(); }
int MainLayer::GetShufflePrice() const { return propController_->shop().GetShufflePrice(); }
int MainLayer::GetSelectColorPrice() const { return propController_->shop().GetSelectColorPrice(); }
int MainLayer::getAddTimePrice(bool forContinue) const { return propController_->shop().getAddTimePrice(forContinue); }
void MainLayer::showItemPrice(int price) { propController_->shop().showItemPrice(price); }
void MainLayer::hideItemPrice() { propController_->shop().hideItemPrice(); }
void MainLayer::HammerSetPrice() { propController_->shop().HammerSetPrice(); }
void MainLayer::HammerHidePrice() { propController_->shop().HammerHidePrice(); }
void MainLayer::showItemNote(const char* text) { propController_->shop().showItemNote(text); }
void MainLayer::hideItemNote() { propController_->shop().hideItemNote(); }
// PlayState reaches the shop's version directly: once with 0 on entry, then from a one-second
// timer that hands in the elapsed time.
void MainLayer::RefreshLuckStarsLabel(float dt) { propController_->shop().RefreshLuckStarsLabel(dt); }
void MainLayer::refreshPropDisplay() { propController_->shop().refreshPropDisplay(); }
void MainLayer::spendLuckyStars(int n) { propController_->shop().spendLuckyStars(n); }

bool MainLayer::askBeforeBuying(PROPTYPE type, int price, std::function<void()> buy, std::function<void()> declined) {
    // Both callbacks arrive by value and are moved on, so the layer keeps no copy and neither may
    // be used after this call.
    return propController_->starPurchase().askBeforeBuying(type, price, std::move(buy), std::move(declined));
}

// These three answer from the controller itself, not from a single prop.
bool MainLayer::propButtonsBlocked() const { return propController_->propButtonsBlocked(); }
bool MainLayer::isBoardBlock(const Block* block) const { return propController_->isBoardBlock(block); }
Block* MainLayer::suggestedTarget() const { return propController_->suggestedTarget(); }

// The hammer's click, start, target and end all reach the same hammer object, so whatever it holds
// between the steps stays in one place and not on the layer.
void MainLayer::OnHammerClicked(engine::Ref* sender) { propController_->hammer().OnHammerClicked(sender); }
void MainLayer::beginHammer() { propController_->hammer().beginHammer(); }
void MainLayer::handleHammer(Block* block) { propController_->hammer().handleHammer(block); }
void MainLayer::endHammer() { propController_->hammer().endHammer(); }

void MainLayer::OnColorClicked(engine::Ref* sender) { propController_->colorBrush().OnColorClicked(sender); }
void MainLayer::beginSelectColor() { propController_->colorBrush().beginSelectColor(); }
void MainLayer::handleSelectColor(Block* block) { propController_->colorBrush().handleSelectColor(block); }
void MainLayer::OnColorPanelClicked(engine::Ref* item) { propController_->colorBrush().OnColorPanelClicked(item); }
void MainLayer::EndColorClicked() { propController_->colorBrush().EndColorClicked(); }

void MainLayer::OnShuffleClicked(engine::Ref* sender) { propController_->shuffle().OnShuffleClicked(sender); }
void MainLayer::BeginShuffle() { propController_->shuffle().BeginShuffle(); }
void MainLayer::ShuffleResultAction() { propController_->shuffle().ShuffleResultAction(); }
void MainLayer::EndShuffle() { propController_->shuffle().EndShuffle(); }
void MainLayer::abandonShuffle() { propController_->shuffle().abandonShuffle(); }
// ResultState turns this on when a stage is revived and off when a stage is passed, both through
// shuffle() directly; isUseRefreshItem asks the same object.
void MainLayer::useRefreshItem(bool on) { propController_->shuffle().useRefreshItem(on); }
bool MainLayer::isUseRefreshItem() const { return propController_->shuffle().isUseRefreshItem(); }

void MainLayer::OnAddTimeClicked() { propController_->extraTime().OnAddTimeClicked(); }
void MainLayer::startExtraTime() { propController_->extraTime().startExtraTime(); }
void MainLayer::AddTimeResultAction() { propController_->extraTime().AddTimeResultAction(); }

// PlayState::onEnter starts the hint through idleHint() as its board comes up, without passing
// through this method.
void MainLayer::BeginAI() { propController_->idleHint().BeginAI(); }
void MainLayer::handleAI(float dt) { propController_->idleHint().handleAI(dt); }
void MainLayer::StopAI() { propController_->idleHint().StopAI(); }
