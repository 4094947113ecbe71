#pragma once

#include <cstdint>
#include <string>

#include "core/persist_intf.h"
#include "shell/controls/control_widget.h"
#include "widgets/group_widget.h"
#include "widgets/widget.h"

namespace zk {

// "ZimbrokReactionCard": one card of the reaction game. Its child "card" is the picture that
// turns: writing "direction" (0 face up, 1 face down) chooses the side, a restart plays the
// turn of "overturn_time" ms, and the picture pauses itself when the turn is over.
//
// Properties: "card_state" ("face" or "back"; writing another value turns the card, the first
// value of a card is taken without a turn), "overturn_time" (read: the child's, 0 without it),
// "animation" (read: true while the child turns, and always without a child).
class TZimbrokReactionCard : public TControlWidget {
 public:
  void Init() override;
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;

  // Turns the card to S ("face" or "back"); nothing when it shows S already.
  void SetCardState(const std::string& state);
  const std::string& GetCardState() const { return CardState; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  Ref<IWidget> CardWidget;
  std::string CardState;
};

// "ZimbrokCardPicture": the turning picture of a card. Its children "face" and "back" are the
// two sides; "direction" 0 turns it face up and 1 face down. A turn lasts "overturn_time" ms
// on the widget's clock. Face up: the back fades out over the first half, the face fades in
// over the second. Face down: the face, drawn over the back, fades out over the whole turn,
// since the card still takes clicks while it turns back. Then only the side turned to shows
// and the widget pauses itself (a restart plays the next turn).
//
// Stored form adds "direction" and "overturn_time".
class TZimbrokCardPicture : public TVisualGroupWidget {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  void DoUpdate(int32_t dt) override;
  void CopyTo(TNamedObject& target) const override;

  int32_t GetDirection() const { return Direction; }
  int32_t GetOverturnTime() const { return OverturnTime; }

 private:
  // The sides drawn at the widget's clock.
  void ShowSides();

  int32_t Direction = 1;
  int32_t OverturnTime = 0;
};

}  // namespace zk
