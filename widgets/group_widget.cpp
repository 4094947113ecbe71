/*
 * Forwards a group's lifecycle calls (owner, invalidation, update, restart, play, stop, draw
 * preparation) to the children held in its collection. It creates widgets from its own factories
 * and falls back to its owner's. Stillness is found by walking the children. A group whose whole
 * subtree is plainly still records the value of the global PlainStillChanges counter in
 * plain_still_at_, and it answers at once until that counter moves. The visual group draws its
 * children at their anchors, or draws one cached image instead. Its bounds are the union of its
 * visible children, and hit tests run from the last index to the first.
 */
#include "widgets/group_widget.h"

#include <algorithm>
#include <typeinfo>

#include "widgets/image_widget.h"
#include "widgets/rect_widget.h"
#include "widgets/text_widget.h"

namespace zk {

// --- TGroupWidget ---

void TGroupWidget::Init() {
  TVisualWidget::Init();
  // Every method below except the destructor uses children_ without a null check, so Init must run
  // first.
  children_ = Create<TWidgetCollection>();
}

TGroupWidget::~TGroupWidget() {
  // children_ exists only after Init, so a group destroyed before Init has nothing to detach.
  if (!children_) return;
  for (int i = 0; i < children_->GetCount(); ++i) {
    Ref<IWidget> child = children_->GetWidgetByIndex(i);
    // Only children still owned by this group are detached; a child that moved to another owner
    // keeps it.
    if (child && child->GetOwner() == static_cast<IWidgetOwner*>(this)) child->ClearOwner();
  }
}

void TGroupWidget::LoadProperties(IHierStorage* node) {
  TVisualWidget::LoadProperties(node);
  LoadChildObject(children_.get(), node, "widgets", 0);
  // A factory collection is created only when the stored form has one. It replaces factories_ only
  // if it loads, and saving writes it only when present.
  if (node && node->GetChildCount("widgetfactories") > 0) {
    Ref<TWidgetFactoryCollection> factories = Create<TWidgetFactoryCollection>();
    if (LoadChildObject(factories.get(), node, "widgetfactories", 0)) factories_ = factories;
  }
}

void TGroupWidget::SaveProperties(IHierStorage* node) {
  TVisualWidget::SaveProperties(node);
  SaveChildObject(children_.get(), node, "widgets");
  if (factories_) SaveChildObject(factories_.get(), node, "widgetfactories");
}

void TGroupWidget::ReleaseReferences() {
  children_->Clear();
  factories_.reset();
  TVisualWidget::ReleaseReferences();
}

Ref<IWidget> TGroupWidget::GetChild(const Variant& key) {
  return children_->GetWidget(key);
}

void TGroupWidget::SetOwner(IWidgetOwner* owner) {
  TVisualWidget::SetOwner(owner);
  // The group's own owner is set first, so children reaching the engine or window through this
  // group find the chain complete.
  children_->SetOwnerAll(this);
}

void TGroupWidget::ClearOwner() {
  // The reverse of SetOwner: the children are detached before the group loses its own owner.
  children_->ClearOwnerAll();
  TVisualWidget::ClearOwner();
}

void TGroupWidget::Invalidate() {
  for (int i = children_->GetCount() - 1; i >= 0; --i) {
    if (Ref<IWidget> child = children_->GetWidgetByIndex(i)) child->Invalidate();
  }
  TVisualWidget::Invalidate();
}

void TGroupWidget::DoUpdate(int32_t dt) {
  TVisualWidget::DoUpdate(dt);
  UpdateChildren(dt);
}

void TGroupWidget::UpdateChildren(int32_t dt) {
  children_->UpdateAll(dt);
  // Children that became dead during this step's updates are removed after the whole pass.
  children_->RemoveDead();
}

// Asked after every frame of the whole tree: the flags are read through the widgets' common
// base where there is one (no adjusting calls).
bool TGroupWidget::ChildrenStill() {
  // A match means an earlier ChildrenStillFor found the subtree plainly still for ever, and the
  // counter has not moved since.
  if (plain_still_at_ == PlainStillChanges().load(std::memory_order_relaxed)) return true;
  for (int i = 0; i < children_->GetCount(); ++i) {
    if (TAbstractWidget* base = children_->AbstractWidgetAt(i)) {
      // Paused and dead children never keep the group from being still.
      if (!base->GetPaused() && !base->GetDead() && !base->IsStill()) return false;
      continue;
    }
    IWidget* child = children_->WidgetAt(i);
    if (child && !child->GetPaused() && !child->GetDead() && !child->IsStill()) return false;
  }
  return true;
}

int32_t TGroupWidget::ChildrenStillFor() {
  const uint64_t changes = PlainStillChanges().load(std::memory_order_relaxed);
  if (plain_still_at_ == changes) return kStillForever;
  int32_t least = kStillForever;
  bool plain = true;
  // The walk stops once least reaches 0 or less. Such a walk can never set the cache, because
  // least is no longer kStillForever.
  for (int i = 0; i < children_->GetCount() && least > 0; ++i) {
    if (TAbstractWidget* base = children_->AbstractWidgetAt(i)) {
      if (!base->GetPaused() && !base->GetDead()) least = std::min(least, base->StillFor());
      // Plainness is checked even for paused or dead children, since they may wake later without
      // the counter moving.
      plain = plain && PlainlyStill(base, changes);
      continue;
    }
    IWidget* child = children_->WidgetAt(i);
    if (child && !child->GetPaused() && !child->GetDead())
      least = std::min(least, child->StillFor());
    // A child without the common base can never be proven plain, so the group's answer is not
    // cached.
    plain = false;
  }
  // What the children's answers set off may have changed something: kept only when nothing did.
  if (plain && least == kStillForever &&
      PlainStillChanges().load(std::memory_order_relaxed) == changes)
    plain_still_at_ = changes;
  return least;
}

bool TGroupWidget::PlainlyStill(TAbstractWidget* child, uint64_t changes) {
  // A child whose clock may act can change without the counter moving, so it is never plain.
  if (!child->ClockNeverActs()) return false;
  const std::type_info& type = typeid(*child);
  // typeid matches exact types only, so subclasses of these widgets are not plain.
  if (type == typeid(TRectWidget) || type == typeid(TImageWidget) || type == typeid(TTextWidget))
    return true;
  // A plain group found so itself in this walk (or since the count last moved).
  return type == typeid(TVisualGroupWidget) &&
         static_cast<TGroupWidget*>(child)->plain_still_at_ == changes;
}

void TGroupWidget::Restart() {
  TVisualWidget::Restart();
  for (int i = children_->GetCount() - 1; i >= 0; --i) {
    if (Ref<IWidget> child = children_->GetWidgetByIndex(i)) child->Restart();
  }
}

void TGroupWidget::Play() {
  TVisualWidget::Play();
  for (int i = children_->GetCount() - 1; i >= 0; --i) {
    if (Ref<IWidget> child = children_->GetWidgetByIndex(i)) child->Play();
  }
}

void TGroupWidget::Stop() {
  TVisualWidget::Stop();
  for (int i = children_->GetCount() - 1; i >= 0; --i) {
    if (Ref<IWidget> child = children_->GetWidgetByIndex(i)) child->Stop();
  }
}

void TGroupWidget::PrepareDraw(bool force, bool content_changed) {
  // Sorting by z first keeps index order equal to paint order. Draw paints from index 0 upward,
  // and hit tests run from the last index down.
  children_->SortByZ();
  const bool visible = GetVisible();
  // Children redo their content only while the group is visible, and then when the parent's
  // content changed, the group just appeared, its geometry changed or it changed itself.
  const bool child_content =
      visible && (content_changed || !was_visible_ || geometry_changed_ || GetChanged());
  // Children are forced only if the group was visible before. A group that just became hidden
  // forces them, while one that stays hidden does not.
  const bool child_force = was_visible_ && (force || !visible || geometry_changed_);
  children_->PrepareDrawAll(child_force, child_content);
  TVisualWidget::PrepareDraw(force, content_changed);
  // The group also counts as invalidated when its child collection changed.
  invalidated_ = invalidated_ || children_->GetChanged();
}

IEngine* TGroupWidget::GetEngine() {
  return owner_ ? owner_->GetEngine() : nullptr;
}

IWindow* TGroupWidget::GetWindow() {
  return owner_ ? owner_->GetWindow() : nullptr;
}

IEventHandler* TGroupWidget::GetEventHandler() {
  return owner_ ? owner_->GetEventHandler() : nullptr;
}

TPoint TGroupWidget::ScreenToClient(int32_t x, int32_t y) {
  const TPoint p = ScreenToLocal(x, y);
  // The anchor is subtracted in 64 bits and the result clamped, so extreme coordinates cannot
  // overflow.
  return TPoint{ClampCoord(int64_t{p.X} - RoundCoord(anchor_left_)),
                ClampCoord(int64_t{p.Y} - RoundCoord(anchor_top_))};
}

Ref<IWidget> TGroupWidget::CreateWidgetFromFactory(const std::string& factory_name,
                                                   IParamCollection* params) {
  Ref<IWidget> widget;
  if (factories_) {
    // The group's own factory is tried first. The owner is asked when there is no such factory or
    // it returned no widget.
    if (Ref<IWidgetFactory> factory = factories_->GetFactory(Variant(factory_name))) {
      widget = factory->CreateWidget(params);
    }
  }
  if (!widget && owner_) widget = owner_->CreateWidgetFromFactory(factory_name, params);
  return widget;
}

Ref<IWidget> TGroupWidget::FindWidget(const std::string& path) {
  return TVisualWidget::FindWidget(path);
}

void TGroupWidget::InvalidateRect(const TRect& rect) {
  if (owner_) owner_->InvalidateRect(rect);
}

// --- TVisualGroupWidget ---

void TVisualGroupWidget::LoadProperties(IHierStorage* node) {
  TGroupWidget::LoadProperties(node);
  // Loading builds no cache: the first invalidation does.
  caching_ = ReadBoolAttr(node, "caching", false);
  return_self_by_pos_ = ReadBoolAttr(node, "returnselfbypos", false);
}

void TVisualGroupWidget::SaveProperties(IHierStorage* node) {
  TGroupWidget::SaveProperties(node);
  WriteBoolAttr(node, "caching", caching_, caching_);
  WriteBoolAttr(node, "returnselfbypos", return_self_by_pos_, return_self_by_pos_);
}

Variant TVisualGroupWidget::GetProperty(const std::string& name) {
  if (name == "caching") return Variant(caching_);
  if (name == "cachesurface") return Variant(cache_surface_);
  return TGroupWidget::GetProperty(name);
}

void TVisualGroupWidget::SetProperty(const std::string& name, const Variant& value) {
  try {
    // Caching goes through SetCaching, so the cache is rebuilt or dropped at once.
    if (name == "caching") return SetCaching(value.ToBool());
    TGroupWidget::SetProperty(name, value);
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
  }
}

void TVisualGroupWidget::SetCaching(bool value) {
  caching_ = value;
  Invalidate();
}

void TVisualGroupWidget::Invalidate() {
  TGroupWidget::Invalidate();
  // The old cache is always dropped. A new one is built only while caching is on.
  cache_surface_.reset();
  if (caching_) {
    // Drawn without the cache, straight from the children, into the new image.
    caching_ = false;
    cache_surface_ = GetImage();
    caching_ = true;
  }
}

int32_t TVisualGroupWidget::StillFor() {
  // Only the exact visual group combines its clock with its children here; subclasses get the
  // plain group's answer.
  if (!IsOwnClass(this)) return TGroupWidget::StillFor();
  // Both times are converted to owner time, and the shorter one wins.
  return std::min(InOwnerTime(ClockStillFor()), InOwnerTime(ChildrenStillFor()));
}

TRect TVisualGroupWidget::GetRect() {
  const int32_t ax = RoundCoord(anchor_left_);
  const int32_t ay = RoundCoord(anchor_top_);
  // With no visible children the result is an empty rect at the anchor; for example, anchor (10,
  // 20) gives {10, 20, 10, 20}.
  TRect r{ax, ay, ax, ay};
  bool first = true;
  for (int i = 0; i < children_->GetCount(); ++i) {
    IWidget* child = children_->WidgetAt(i);
    if (!child || !child->GetVisible()) continue;
    // Child rects are in group coordinates, so they are moved by the group's anchor before being
    // joined.
    const TRect c = MoveRect(child->GetRect(), ax, ay);
    if (first) {
      r = c;
      first = false;
    } else {
      r.Left = std::min(r.Left, c.Left);
      r.Top = std::min(r.Top, c.Top);
      r.Right = std::max(r.Right, c.Right);
      r.Bottom = std::max(r.Bottom, c.Bottom);
    }
  }
  return r;
}

void TVisualGroupWidget::Draw(ISurface* target, int32_t x, int32_t y) {
  if (!target) return;
  if (!caching_) {
    for (int i = 0; i < children_->GetCount(); ++i) {
      // Through the widgets' common base where there is one (no adjusting calls).
      if (TAbstractWidget* base = children_->AbstractWidgetAt(i)) {
        if (base->GetVisible()) {
          // A reference is held for the length of the child's draw call.
          Ref<TAbstractWidget> child(base);
          child->Draw(target, ClampCoord(int64_t{x} + RoundCoord(child->GetAnchorLeft())),
                      ClampCoord(int64_t{y} + RoundCoord(child->GetAnchorTop())));
        }
        continue;
      }
      IWidget* look = children_->WidgetAt(i);
      if (look && look->GetVisible()) {
        Ref<IWidget> child(look);
        child->Draw(target, ClampCoord(int64_t{x} + RoundCoord(child->GetAnchorLeft())),
                    ClampCoord(int64_t{y} + RoundCoord(child->GetAnchorTop())));
      }
    }
    return;
  }
  if (!cache_surface_) return;
  // The cached image is placed by the gap between anchor and GetLeft. For example, anchor_left_ 10
  // and GetLeft() 4 draw the image at x - 6.
  const int64_t dx = int64_t{x} - RoundCoord(anchor_left_ - GetLeft());
  const int64_t dy = int64_t{y} - RoundCoord(anchor_top_ - GetTop());
  const int32_t w = cache_surface_->GetWidth();
  const int32_t h = cache_surface_->GetHeight();
  target->Draw(cache_surface_.get(), TRect{0, 0, w, h}, MoveRect(TRect{0, 0, w, h}, dx, dy),
               transparent_level_, bmNormal);
}

bool TVisualGroupWidget::ChildrenPaintOver(const TRect& area, int32_t x, int32_t y) {
  // A cached group reports that it paints over nothing, whatever its image holds.
  if (caching_) return false;
  for (int i = 0; i < children_->GetCount(); ++i) {
    IWidget* child = children_->WidgetAt(i);
    if (child && child->GetVisible() &&
        child->PaintsOver(area, ClampCoord(int64_t{x} + RoundCoord(child->GetAnchorLeft())),
                          ClampCoord(int64_t{y} + RoundCoord(child->GetAnchorTop()))))
      return true;
  }
  return false;
}

bool TVisualGroupWidget::ContainsPoint(int32_t x, int32_t y, bool force) {
  // force lets a hidden group still be tested.
  if (!GetVisible() && !force) return false;
  const int32_t px = ClampCoord(int64_t{x} - RoundCoord(anchor_left_));
  const int32_t py = ClampCoord(int64_t{y} - RoundCoord(anchor_top_));
  // Tested from the last index down, which after the z sort means topmost first.
  for (int i = children_->GetCount() - 1; i >= 0; --i) {
    // Through the widgets' common base where there is one (no adjusting call).
    if (TAbstractWidget* base = children_->AbstractWidgetAt(i)) {
      if (base->ContainsPoint(px, py, force)) return true;
      continue;
    }
    IWidget* child = children_->WidgetAt(i);
    if (child && child->ContainsPoint(px, py, force)) return true;
  }
  return false;
}

Ref<IWidget> TVisualGroupWidget::WidgetAtPos(int32_t x, int32_t y) {
  if (!GetVisible() || !GetMouseStop()) return nullptr;
  const int32_t px = ClampCoord(int64_t{x} - RoundCoord(anchor_left_));
  const int32_t py = ClampCoord(int64_t{y} - RoundCoord(anchor_top_));
  for (int i = children_->GetCount() - 1; i >= 0; --i) {
    Ref<IWidget> child = children_->GetWidgetByIndex(i);
    if (!child) continue;
    if (Ref<IWidget> hit = child->WidgetAtPos(px, py)) return hit;
  }
  // The group returns itself only when no child was hit. ContainsPoint gets the untranslated point
  // because it subtracts the anchor itself.
  if (return_self_by_pos_ && ContainsPoint(x, y, false)) return Ref<IWidget>(this);
  return nullptr;
}

void TGroupWidget::CopyTo(TNamedObject& target) const {
  TVisualWidget::CopyTo(target);
  auto* t = dynamic_cast<TGroupWidget*>(&target);
  if (!t) return;
  // The children are copied into the target's collection and the factories are cloned. The cache
  // image is not copied; the clone builds its own on its first invalidation.
  CopyCollection(children_, t->children_);
  t->factories_ = CloneCollection<TWidgetFactoryCollection>(factories_);
}

void TVisualGroupWidget::CopyTo(TNamedObject& target) const {
  TGroupWidget::CopyTo(target);
  auto* t = dynamic_cast<TVisualGroupWidget*>(&target);
  if (!t) return;
  t->caching_ = caching_;
  t->return_self_by_pos_ = return_self_by_pos_;
}

}  // namespace zk
