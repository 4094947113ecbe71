/*
 * Wraps a single child widget and acts as its owner. Lifecycle calls (attach, detach, invalidate,
 * update, restart, play, stop) are passed on to the child, and the owner services the child asks
 * for go on to the decorator's own owner. SetWidget is the one place where the child is swapped:
 * it detaches the old child and attaches the new one, and loading, the "widget" property and
 * copying all go through it. The destructor and ReleaseReferences detach the child only while the
 * decorator is still its owner. TBehaviourWidget reports the child's geometry shifted by its own
 * anchors and turns the child's invalidation into its own.
 */
#include "widgets/decorate_widget.h"

namespace zk {

// --- TDecorateWidget ---

TDecorateWidget::~TDecorateWidget() {
  // A child that has since moved to another owner keeps that owner.
  if (child_ && child_->GetOwner() == static_cast<IWidgetOwner*>(this)) child_->ClearOwner();
}

void TDecorateWidget::LoadProperties(IHierStorage* node) {
  TVisualWidget::LoadProperties(node);
  Ref<IWidget> child;
  if (node) {
    if (Ref<IHierStorage> widgets = node->GetChild("widgets", 0)) {
      // Only the first "widget" inside "widgets" is loaded. Without a node or that element the
      // child becomes null, which detaches any current child.
      child = Query<IWidget>(CreateAndLoadChildObject(widgets.get(), "widget", 0));
    }
  }
  SetWidget(child);
}

void TDecorateWidget::SaveProperties(IHierStorage* node) {
  TVisualWidget::SaveProperties(node);
  // Without a child no empty "widgets" element is written.
  if (!child_ || !node) return;
  if (Ref<IHierStorage> widgets = node->AddChild("widgets")) {
    SaveChildObject(child_.get(), widgets.get(), "widget");
  }
}

void TDecorateWidget::ReleaseReferences() {
  if (child_ && child_->GetOwner() == static_cast<IWidgetOwner*>(this)) child_->ClearOwner();
  child_.reset();
  TVisualWidget::ReleaseReferences();
}

Variant TDecorateWidget::GetProperty(const std::string& name) {
  if (name == "widget") return Variant(Ref<IInterface>(child_));
  return TVisualWidget::GetProperty(name);
}

void TDecorateWidget::SetProperty(const std::string& name, const Variant& value) {
  if (name != "widget") return TVisualWidget::SetProperty(name, value);
  try {
    // A value that is not an interface, or an interface that is not a widget, removes the child.
    SetWidget(value.Type() == VarType::Interface ? Query<IWidget>(value.ToInterface()) : nullptr);
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // The child stays as the failure left it.
  }
}

void TDecorateWidget::SetWidget(const Ref<IWidget>& child) {
  // Passing the current child again detaches it and then attaches it once more.
  if (child_) child_->ClearOwner();
  child_ = child;
  if (child_) child_->SetOwner(this);
}

Ref<IWidget> TDecorateWidget::GetChild(const Variant&) {
  return child_;
}

void TDecorateWidget::SetOwner(IWidgetOwner* owner) {
  TVisualWidget::SetOwner(owner);
  // The child is re-attached after the base call, so the decorator already has its new owner when
  // the child asks it for the engine or window.
  if (child_) child_->SetOwner(this);
}

void TDecorateWidget::ClearOwner() {
  // The child is detached first, while the decorator still has its owner.
  if (child_) child_->ClearOwner();
  TVisualWidget::ClearOwner();
}

void TDecorateWidget::Invalidate() {
  if (child_) child_->Invalidate();
  TVisualWidget::Invalidate();
}

void TDecorateWidget::DoUpdate(int32_t dt) {
  TVisualWidget::DoUpdate(dt);
  // The local reference keeps the child alive through its update even if that update replaces
  // child_.
  if (Ref<IWidget> child = child_; child && !child->GetPaused()) child->Update(dt);
}

void TDecorateWidget::Restart() {
  TVisualWidget::Restart();
  if (Ref<IWidget> child = child_) child->Restart();
}

void TDecorateWidget::Play() {
  TVisualWidget::Play();
  if (Ref<IWidget> child = child_) child->Play();
}

void TDecorateWidget::Stop() {
  TVisualWidget::Stop();
  if (Ref<IWidget> child = child_) child->Stop();
}

Ref<IWidget> TDecorateWidget::WidgetAtPos(int32_t x, int32_t y) {
  Ref<IWidget> hit = TVisualWidget::WidgetAtPos(x, y);
  if (!hit || !child_) return hit;
  // The difference between the client and the local position of (0, 0) is minus the rounded
  // anchors. Example: an anchor of 12.6 moves the point 13 pixels left into the child's frame.
  const TPoint p1 = ScreenToLocal(0, 0);
  const TPoint p2 = ScreenToClient(0, 0);
  Ref<IWidget> inner = child_->WidgetAtPos(ClampCoord(int64_t{x} + p2.X - p1.X),
                                           ClampCoord(int64_t{y} + p2.Y - p1.Y));
  // When the child misses, the decorator itself is the hit.
  return inner ? inner : hit;
}

IEngine* TDecorateWidget::GetEngine() {
  return owner_ ? owner_->GetEngine() : nullptr;
}

IWindow* TDecorateWidget::GetWindow() {
  return owner_ ? owner_->GetWindow() : nullptr;
}

IEventHandler* TDecorateWidget::GetEventHandler() {
  return owner_ ? owner_->GetEventHandler() : nullptr;
}

TPoint TDecorateWidget::ScreenToClient(int32_t x, int32_t y) {
  const TPoint p = ScreenToLocal(x, y);
  return TPoint{ClampCoord(int64_t{p.X} - RoundCoord(anchor_left_)),
                ClampCoord(int64_t{p.Y} - RoundCoord(anchor_top_))};
}

Ref<IWidget> TDecorateWidget::CreateWidgetFromFactory(const std::string& factory_name,
                                                      IParamCollection* params) {
  return owner_ ? owner_->CreateWidgetFromFactory(factory_name, params) : nullptr;
}

Ref<IWidget> TDecorateWidget::FindWidget(const std::string& path) {
  return TVisualWidget::FindWidget(path);
}

void TDecorateWidget::InvalidateRect(const TRect& rect) {
  if (owner_) owner_->InvalidateRect(rect);
}

// --- TBehaviourWidget ---

double TBehaviourWidget::GetLeft() {
  // Example: an anchor of 10 with a child left of 5 gives 15.
  return child_ ? anchor_left_ + child_->GetLeft() : anchor_left_;
}

double TBehaviourWidget::GetTop() {
  return child_ ? anchor_top_ + child_->GetTop() : anchor_top_;
}

int32_t TBehaviourWidget::GetWidth() {
  return child_ ? child_->GetWidth() : 0;
}

int32_t TBehaviourWidget::GetHeight() {
  return child_ ? child_->GetHeight() : 0;
}

void TBehaviourWidget::Draw(ISurface* target, int32_t x, int32_t y) {
  if (!child_) return;
  child_->Draw(target, ClampCoord(int64_t{x} + RoundCoord(child_->GetAnchorLeft())),
               ClampCoord(int64_t{y} + RoundCoord(child_->GetAnchorTop())));
}

void TBehaviourWidget::PrepareDraw(bool force, bool content_changed) {
  if (Ref<IWidget> child = child_) {
    child->PrepareDraw(force, content_changed);
    // The child's invalidation marks this widget's geometry as changed before the base preparation
    // runs, so the base reports both rectangles.
    if (child->GetInvalidated()) {
      SetChanged(true);
      geometry_changed_ = true;
    }
  }
  TVisualWidget::PrepareDraw(force, content_changed);
}

void TDecorateWidget::CopyTo(TNamedObject& target) const {
  TVisualWidget::CopyTo(target);
  auto* t = dynamic_cast<TDecorateWidget*>(&target);
  if (!t) return;
  // The clone goes through SetWidget, so the target's previous child is detached.
  t->SetWidget(CloneOwned(child_));
}

}  // namespace zk
