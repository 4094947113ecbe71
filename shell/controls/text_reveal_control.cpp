/*
 * Replaces its text widget children with per-letter widgets that fade in one after another, then
 * restores the texts. SetOwner finds the group that holds the letters. Setting the property calls
 * InitVizualization, which fills that group with a letter and a fading wrapper for each placed
 * character. It also records in visualization_time_ the clock value at which the last fade ends.
 * DoUpdate, a mouse release or command 3 then calls FinishVizualization, which removes the
 * letters, shows the texts and sends the finished event. state_ moves from 0 to 1 to 2 and decides
 * what a click does.
 */
#include "shell/controls/text_reveal_control.h"

#include "core/xml_text.h"
#include "widgets/text_widget.h"

namespace zk {

void TControlTextVizualization::Init() {
  TControlWidget::Init();
  state_ = 0;
  visualization_time_ = 0;
}

void TControlTextVizualization::LoadProperties(IHierStorage* node) {
  TControlWidget::LoadProperties(node);
  start_delay_ = ReadIntegerAttr(node, "startdelaytime", 0);
  letter_delay_ = ReadIntegerAttr(node, "letterdelaytime", 0);
}

void TControlTextVizualization::SaveProperties(IHierStorage* node) {
  TControlWidget::SaveProperties(node);
  WriteIntegerAttr(node, "startdelaytime", start_delay_);
  WriteIntegerAttr(node, "letterdelaytime", letter_delay_);
}

Variant TControlTextVizualization::GetProperty(const std::string& name) {
  if (name == "visualization_time") return Variant(visualization_time_);
  if (name == "visualization_state") return Variant(state_);
  return TControlWidget::GetProperty(name);
}

void TControlTextVizualization::SetProperty(const std::string& name, const Variant& value) {
  // The base class sees every property first; the name "InitVizualization" then also starts a
  // reveal, whatever its value.
  TControlWidget::SetProperty(name, value);
  try {
    if (name == "InitVizualization") InitVizualization();
  } catch (...) {
    // A letter or factory that fails leaves the reveal as far as it got.
  }
}

void TControlTextVizualization::SetOwner(IWidgetOwner* owner) {
  TControlWidget::SetOwner(owner);
  Ref<IWidget> group = children_->GetWidget(Variant(std::string("letters_group")));
  // Only a child that can own widgets is kept, since the letters are added into its collection.
  letters_group_ = Query<IWidgetOwner>(group) ? group : nullptr;
}

void TControlTextVizualization::ClearOwner() {
  // The group is dropped before the base class detaches, so a detached control holds no reference
  // to it.
  letters_group_.reset();
  TControlWidget::ClearOwner();
}

void TControlTextVizualization::ClearLetters() {
  // Needs a non-null letters_group_; both callers check it first.
  Ref<IWidgetCollection> letters = letters_group_->GetWidgets();
  if (!letters) return;
  for (int i = 0; i < letters->GetCount(); ++i) {
    if (Ref<IWidget> letter = letters->GetWidgetByIndex(i)) letter->SetDead(true);
  }
  // Letters are marked inside the loop and removed afterwards in one call, so indices do not shift
  // while the loop runs.
  letters->RemoveDead();
}

void TControlTextVizualization::InitVizualization() {
  if (!letters_group_) return;
  ClearLetters();
  Ref<IWidgetCollection> letters = letters_group_->GetWidgets();
  // t is the start time of the next letter, kept in 64 bits so that many delays cannot overflow
  // before the final clamp.
  int64_t t = start_delay_;
  for (int i = 0; i < children_->GetCount(); ++i) {
    Ref<ITextWidget> text_widget = Query<ITextWidget>(children_->GetWidgetByIndex(i));
    if (!text_widget) continue;
    letters_group_->SetVisible(true);
    // The state turns to revealing only when a text widget is found; with none, a later click
    // passes through.
    state_ = 1;
    text_widget->SetVisible(false);
    const std::u16string text = text_widget->GetProperty("text").ToWString();
    Ref<IParamCollection> params = CreateParamCollection();
    const int32_t length = static_cast<int32_t>(text.size());
    // Character positions are 1-based for GetCharRect, hence text[j - 1] below; a character with
    // no place is skipped and does not move t on.
    for (int32_t j = 1; j <= length; ++j) {
      TRect r;
      if (!text_widget->GetCharRect(j, r)) continue;
      params->SetValue("name", Variant(std::to_string(j)));
      params->SetValue("anchor_left", Variant(std::to_string(r.Left)));
      params->SetValue("anchor_top", Variant(std::to_string(r.Top)));
      params->SetValue("width", Variant(std::to_string(int64_t{r.Right} - r.Left)));
      params->SetValue("height", Variant(std::to_string(int64_t{r.Bottom} - r.Top)));
      params->SetValue("text", Variant(std::string()));
      Ref<IWidget> letter = CreateWidgetFromFactory("vizualization_letter", params.get());
      if (!letter) continue;
      letter->SetProperty(
          "text_utf8",
          Variant(Utf8EncodeText(std::u16string(1, text[static_cast<size_t>(j - 1)]))));
      // The same parameter collection is renamed for the fading widget, as "appear_letter_0_3" for
      // the third character of child 0.
      params->SetValue("name",
                       Variant("appear_letter_" + std::to_string(i) + "_" + std::to_string(j)));
      Ref<IWidget> fade = CreateWidgetFromFactory("transparent_widget", params.get());
      if (fade) {
        if (letters) letters->AddWidget(fade);
        fade->SetProperty("widget", Variant(letter));
        // The fade's clock starts t below zero: a start delay of 500 and a letter delay of 100
        // give -500, -600 and -700 for the first three letters.
        fade->SetProperty("currenttime", Variant(ClampCoord(-t)));
        t += letter_delay_;
        letter->SetTransparentLevel(0);
        // Only the last character of each text adds the fade's "timetolive", so that the total
        // covers the final fade.
        if (j == length) {
          try {
            t += fade->GetPropertyDef("timetolive", Variant(int32_t{0})).ToInt();
          } catch (...) {
            // A fading widget without a duration adds none.
          }
        }
      }
      // The letter is added even when no fading widget was made; when one was, the letter comes
      // after it.
      if (letters) letters->AddWidget(letter);
    }
  }
  // An absolute clock value: clock 1000, start delay 500, three letters 100 apart and a lifetime
  // of 300 give t = 800 + 300 = 1100 and a time of 2100.
  visualization_time_ = ClampCoord(t + current_time_);
}

void TControlTextVizualization::FinishVizualization() {
  if (!letters_group_) return;
  Ref<IWidget> keep(this);  // the receiver of the event may take the control away
  state_ = 2;
  letters_group_->SetVisible(false);
  ClearLetters();
  for (int i = 0; i < children_->GetCount(); ++i) {
    if (Ref<ITextWidget> text_widget = Query<ITextWidget>(children_->GetWidgetByIndex(i))) {
      text_widget->SetVisible(true);
    }
  }
  SendEvent(kEventTextRevealFinished);
}

void TControlTextVizualization::DoUpdate(int32_t dt) {
  TControlWidget::DoUpdate(dt);
  // The comparison is strict, so the reveal ends on the first update after the clock has gone past
  // the time.
  if (state_ == 1 && visualization_time_ < current_time_) FinishVizualization();
}

void TControlTextVizualization::OnCommand(int32_t code, IParamCollection* params) {
  TControlWidget::OnCommand(code, params);
  if (code == 3) FinishVizualization();
}

bool TControlTextVizualization::MouseUp(int32_t, int32_t, int32_t, uint8_t) {
  // A release while revealing finishes at once. After the end, a release sends the clicked event.
  // Before any reveal, it is left to others.
  if (state_ == 1) {
    FinishVizualization();
    return true;
  }
  if (state_ == 2) {
    SendEvent(kEventTextRevealClicked);
    return true;
  }
  return false;
}

void TControlTextVizualization::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  auto* t = dynamic_cast<TControlTextVizualization*>(&target);
  // letters_group_ is not copied; the target finds its own in SetOwner.
  if (!t) return;
  t->start_delay_ = start_delay_;
  t->letter_delay_ = letter_delay_;
  t->state_ = state_;
  t->visualization_time_ = visualization_time_;
}

}  // namespace zk
