/*
 * Gives a path piece two looks that share one angle and one state. "angle" is read from the child
 * "normal" and written to both "normal" and "correct". "state" is kept as text, and when it is
 * "normal" or "correct" it shows the matching child and hides the other. Other properties go to
 * the base widget, and a copy carries the state along.
 */
#include "game/objects/path/path_objects.h"

#include <exception>

namespace zk {

namespace {

void SetShown(const Ref<IWidget>& widget, bool shown) {
  if (widget) widget->SetVisible(shown);
}

}  // namespace

void TZimbrokPathElement::Init() {
  TAppearanceEffectWdiget::Init();
  // Only the stored state is set here; the children keep the visibility the template gave them
  // until "state" is set.
  PieceState = "normal";
}

Variant TZimbrokPathElement::GetProperty(const std::string& name) {
  if (name == "angle") {
    Ref<IWidget> normal = FindWidget("normal");
    return normal ? normal->GetProperty("angle") : Variant();
  }
  if (name == "state") return Variant(PieceState);
  return TAppearanceEffectWdiget::GetProperty(name);
}

void TZimbrokPathElement::SetProperty(const std::string& name, const Variant& value) {
  if (name == "angle") {
    for (const char* look : {"normal", "correct"}) {
      if (Ref<IWidget> child = FindWidget(look)) child->SetProperty("angle", value);
    }
    return;
  }
  if (name != "state") {
    TAppearanceEffectWdiget::SetProperty(name, value);
    return;
  }
  try {
    PieceState = value.ToString();
  } catch (const std::exception&) {
    return;  // a value that is no text changes nothing
  }
  // Any other text stays as the state that GetProperty answers, but it leaves both looks as they
  // were.
  if (PieceState != "normal" && PieceState != "correct") return;
  const bool correct = PieceState == "correct";
  SetShown(FindWidget("normal"), !correct);
  SetShown(FindWidget("correct"), correct);
}

void TZimbrokPathElement::CopyTo(TNamedObject& target) const {
  TAppearanceEffectWdiget::CopyTo(target);
  if (auto* piece = dynamic_cast<TZimbrokPathElement*>(&target)) piece->PieceState = PieceState;
}

}  // namespace zk
