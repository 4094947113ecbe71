/*
 * Drives one card of the reaction game and the picture that turns it over. The card maps its text
 * state "face" or "back" onto the child picture's "direction", then either settles the picture at
 * once (for a card's first state) or restarts it so a turn plays. On each update the picture sets
 * the visibility and transparent level of its "face" and "back" children from its own clock, and
 * pauses once that clock reaches OverturnTime. The card finds its child "card" in SetOwner and
 * drops it in ClearOwner, so the card's property calls reach the picture only between those two
 * calls.
 */
#include "game/objects/cards/reaction_objects.h"

#include <algorithm>
#include <exception>

#include "core/named_object.h"
#include "game/common/widget_values.h"

namespace zk {

namespace {

// The first state of a card is taken by one update this long, so any turn ends at once.
constexpr int32_t kSettleTime = 10000;

// Skips a missing side and clamps the level into 0..255 before the byte cast, so 300 gives 255 and
// -5 gives 0 rather than wrapping around.
void ShowSide(IWidget* side, bool shown, int32_t level) {
  if (!side) return;
  side->SetVisible(shown);
  side->SetTransparentLevel(static_cast<uint8_t>(std::clamp(level, 0, 255)));
}

}  // namespace

// ---- Card ----

void TZimbrokReactionCard::Init() {
  TControlWidget::Init();
  // An empty state marks a card that has not been set yet, and SetCardState settles such a card
  // without a turn.
  CardState.clear();
}

void TZimbrokReactionCard::SetOwner(IWidgetOwner* owner) {
  TControlWidget::SetOwner(owner);
  CardWidget = FindWidget("card");
}

void TZimbrokReactionCard::ClearOwner() {
  CardWidget.reset();
  TControlWidget::ClearOwner();
}

Variant TZimbrokReactionCard::GetProperty(const std::string& name) {
  // The base is asked for every name, but its answer is returned only for names other than the
  // three handled below.
  Variant value = TControlWidget::GetProperty(name);
  if (name == "card_state") return Variant(CardState);
  if (name == "overturn_time") {
    return Variant(CardWidget ? GetWholeProperty(CardWidget.get(), "overturn_time", 0) : 0);
  }
  // True while the picture is not paused, that is, while it is still turning.
  if (name == "animation") return Variant(!CardWidget || !CardWidget->GetPaused());
  return value;
}

void TZimbrokReactionCard::SetProperty(const std::string& name, const Variant& value) {
  // The base stores the value first; a "card_state" write then also turns the picture.
  TControlWidget::SetProperty(name, value);
  if (name != "card_state") return;
  try {
    SetCardState(value.ToString());
  } catch (const std::exception&) {
    // A value that is no text turns nothing.
  }
}

void TZimbrokReactionCard::SetCardState(const std::string& state) {
  // Writing the current state again neither restarts nor settles the picture.
  if (state == CardState) return;
  // The direction is written before the update or restart, so the turn plays toward the new side.
  // A state other than "face" or "back" leaves the direction as it was, but it is still stored and
  // still restarts the picture.
  if (CardWidget) {
    if (state == "face") CardWidget->SetProperty("direction", Variant(int32_t{0}));
    if (state == "back") CardWidget->SetProperty("direction", Variant(int32_t{1}));
  }
  if (CardState.empty()) {
    DoUpdate(kSettleTime);
  } else {
    Restart();
  }
  // Stored last, because the empty check above has to see the old state to choose between settling
  // and turning.
  CardState = state;
}

void TZimbrokReactionCard::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  // The child link is not copied; SetOwner looks it up again.
  if (auto* card = dynamic_cast<TZimbrokReactionCard*>(&target)) card->CardState = CardState;
}

// ---- Turning picture ----

void TZimbrokCardPicture::LoadProperties(IHierStorage* node) {
  TVisualGroupWidget::LoadProperties(node);
  // Values missing from storage default to face down (1) and a turn of 0 ms, which the first
  // update ends at once.
  Direction = ReadIntegerAttr(node, "direction", 1);
  OverturnTime = ReadIntegerAttr(node, "overturn_time", 0);
}

void TZimbrokCardPicture::SaveProperties(IHierStorage* node) {
  TVisualGroupWidget::SaveProperties(node);
  WriteIntegerAttr(node, "direction", Direction);
  WriteIntegerAttr(node, "overturn_time", OverturnTime);
}

Variant TZimbrokCardPicture::GetProperty(const std::string& name) {
  if (name == "direction") return Variant(Direction);
  if (name == "overturn_time") return Variant(OverturnTime);
  return TVisualGroupWidget::GetProperty(name);
}

void TZimbrokCardPicture::SetProperty(const std::string& name, const Variant& value) {
  if (name != "direction" && name != "overturn_time") {
    TVisualGroupWidget::SetProperty(name, value);
    return;
  }
  // A value that does not convert reads as -1, which both checks below reject. A fraction is cut
  // off, so 1.9 sets direction 1, while 2.7 becomes 2 and is ignored.
  const int32_t number = static_cast<int32_t>(VariantToDouble(value, -1));
  if (name == "direction" && (number == 0 || number == 1)) Direction = number;
  if (name == "overturn_time" && number >= 0) OverturnTime = number;
}

void TZimbrokCardPicture::DoUpdate(int32_t dt) {
  TVisualGroupWidget::DoUpdate(dt);
  // The sides are drawn after the base moves the clock on. With a turn of 0 ms, the first update
  // shows the target side and then pauses.
  ShowSides();
  if (GetCurrentTime() >= OverturnTime) SetPaused(true);
}

void TZimbrokCardPicture::ShowSides() {
  Ref<IWidget> face = FindWidget("face");
  Ref<IWidget> back = FindWidget("back");
  // "to" is the side being turned to, and "from" is the side being left.
  Ref<IWidget> to = Direction == 0 ? face : back;
  Ref<IWidget> from = Direction == 0 ? back : face;
  const int32_t t = GetCurrentTime();
  if (t >= OverturnTime) {
    ShowSide(from.get(), false, 255);
    ShowSide(to.get(), true, 255);
    return;
  }
  // Face down, with OverturnTime 400: at t 100 the face's level is 255 - 25500/400 = 192, and at t
  // 300 it is 255 - 191 = 64. The back stays at 255 underneath the whole time.
  if (Direction == 1) {
    // A card takes clicks until it has turned back: its face stays in sight over the back for
    // the whole turn, fading out, so that no card that still counts looks face down.
    if (face && back && face->GetZ() <= back->GetZ()) face->SetZ(back->GetZ() + 1);
    ShowSide(back.get(), true, 255);
    ShowSide(face.get(), true,
             static_cast<int32_t>(255 - int64_t{255} * t / std::max(OverturnTime, 1)));
    return;
  }
  // Face up, with OverturnTime 401: half is 200 and the second span is 201. At t 100 the back's
  // level is 255 - 25500/200 = 128, and at t 300 the face's level is 25500/201 = 126. The products
  // are taken in 64 bits, and max(..., 1) keeps every divisor above 0.
  const int32_t half = OverturnTime / 2;
  if (t < half) {
    ShowSide(to.get(), false, 255);
    ShowSide(from.get(), true, static_cast<int32_t>(255 - int64_t{255} * t / std::max(half, 1)));
  } else {
    ShowSide(from.get(), false, 255);
    ShowSide(to.get(), true,
             static_cast<int32_t>(int64_t{255} * (t - half) / std::max(OverturnTime - half, 1)));
  }
}

void TZimbrokCardPicture::CopyTo(TNamedObject& target) const {
  TVisualGroupWidget::CopyTo(target);
  // A target of another type gets only the inherited copy.
  auto* picture = dynamic_cast<TZimbrokCardPicture*>(&target);
  if (!picture) return;
  picture->Direction = Direction;
  picture->OverturnTime = OverturnTime;
}

}  // namespace zk
