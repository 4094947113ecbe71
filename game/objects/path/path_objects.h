#pragma once

#include <string>

#include "widgets/effects/appearance_effect.h"
#include "widgets/widget.h"

namespace zk {

// "ZimbrokPathElement": a piece of the path board with two looks, its children "normal" (off
// the path) and "correct" (on the path), drawn turned by their own "angle". The piece's
// "angle" is that of "normal" and setting it turns both looks; setting "state" to "normal" or
// "correct" shows that look and hides the other (another value is only kept). "row", "col"
// and "path_type" are the template's.
class TZimbrokPathElement : public TAppearanceEffectWdiget {
 public:
  void Init() override;
  // "angle": the angle of "normal" (empty without it); "state": the look last set.
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  void CopyTo(TNamedObject& target) const override;

  const std::string& GetPieceState() const { return PieceState; }

 private:
  std::string PieceState;
};

}  // namespace zk
