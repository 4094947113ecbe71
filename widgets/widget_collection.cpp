#include "widgets/widget_collection.h"

#include "core/query_by_class.h"

namespace zk {

// --- TSimpleWidgetCollection ---

void TSimpleWidgetCollection::Init() {
  TTypedCreationPersistItemCollection::Init();
  element_tag_ = "widgets";
  item_tag_ = "widget";
  items_.CountChangesIn(&PlainStillChanges());
}

Ref<IWidget> TSimpleWidgetCollection::GetWidget(const Variant& key) {
  return QueryByClass<IWidget>(items_.GetItem(key));
}

Ref<IWidget> TSimpleWidgetCollection::GetWidgetByIndex(int index) {
  return QueryByClass<IWidget>(items_.ItemByIndex(index));
}

Ref<IWidget> TSimpleWidgetCollection::GetWidgetByName(const std::string& name) {
  return QueryByClass<IWidget>(items_.ItemByName(name));
}

void TSimpleWidgetCollection::AddWidget(const Ref<IWidget>& widget) {
  if (widget) items_.Add(widget, false, widget->GetName());
}

void TSimpleWidgetCollection::AddWidgetWithName(const Ref<IWidget>& widget,
                                                const std::string& name) {
  if (widget) items_.Add(widget, false, name);
}

void TSimpleWidgetCollection::RebuildChildren() const {
  const int count = items_.GetCount();
  children_.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    IInterface* item = items_.PointerAt(i);
    IWidget* widget = QueryPointerByClass<IWidget>(item);
    children_[static_cast<size_t>(i)] = {
        widget, widget ? QueryPointerByClass<TAbstractWidget>(item) : nullptr};
  }
  children_version_ = items_.Version();
  children_valid_ = true;
}

void TSimpleWidgetCollection::AddItem(const Ref<IInterface>& item) {
  // Data that names a class of another kind in a child list loses that element only.
  if (Ref<IWidget> widget = Query<IWidget>(item)) AddWidget(widget);
}

// --- TWidgetCollection ---

void TWidgetCollection::Init() {
  TSimpleWidgetCollection::Init();
  sorted_ = true;
}

void TWidgetCollection::AddWidget(const Ref<IWidget>& widget) {
  list_changed_ = true;
  ChildZOrLifeChanged();
  if (!widget) return;
  const std::string name = widget->GetName();
  // Refused names are found before the widget is touched, so that no widget ends up attached
  // to an owner whose list does not hold it.
  if (items_.Exists(name)) return;

  if (widget->GetOwner() != owner_) {
    if (widget->GetOwner()) widget->ClearOwner();
    widget->SetOwner(owner_);
  }
  widget->PrepareDraw(false, true);
  changed_ = true;

  int index = -1;
  if (sorted_) {
    const int32_t z = widget->GetZ();
    index = 0;
    for (int i = items_.GetCount() - 1; i >= 0; --i) {
      IWidget* other = WidgetAt(i);
      if (other && other->GetZ() <= z) {
        index = i + 1;
        break;
      }
    }
  }
  items_.Add(widget, false, name, index);
}

void TWidgetCollection::Delete(const Variant& key) {
  list_changed_ = true;
  Ref<IWidget> widget = GetWidget(key);
  if (widget && widget->GetOwner()) {
    widget->PrepareDraw(true, false);
    changed_ = true;
    widget->ClearOwner();
  }
  TSimpleWidgetCollection::Delete(key);
}

void TWidgetCollection::Clear() {
  for (int i = GetCount() - 1; i >= 0; --i) Delete(Variant(int32_t{i}));
}

void TWidgetCollection::SortByZ() {
  // Already in order (the usual frame): one pass of comparisons and nothing moves.
  // Each child is looked at once; a child that is no widget compares with neither neighbour.
  if (owner_ && !order_stale_ && order_count_ == GetCount()) return;
  order_stale_ = false;
  order_count_ = GetCount();
  bool ordered = true;
  bool have_previous = false;
  int32_t previous = 0;
  for (int i = 0; i < GetCount() && ordered; ++i) {
    IWidget* w = WidgetAt(i);
    if (!w) {
      have_previous = false;
      continue;
    }
    const int32_t z = w->GetZ();
    if (have_previous && z < previous) ordered = false;
    previous = z;
    have_previous = true;
  }
  if (ordered) return;
  // A stable sort: equal z keeps the order of adding.
  items_.Sort([](const Ref<IInterface>& a, const Ref<IInterface>& b) {
    Ref<IWidget> wa = QueryByClass<IWidget>(a);
    Ref<IWidget> wb = QueryByClass<IWidget>(b);
    const int32_t za = wa ? wa->GetZ() : 0;
    const int32_t zb = wb ? wb->GetZ() : 0;
    return za < zb ? -1 : (za > zb ? 1 : 0);
  });
}

void TWidgetCollection::UpdateAll(int32_t dt) {
  changed_ = false;
  list_changed_ = true;
  while (list_changed_) {
    list_changed_ = false;
    for (int i = 0; i < GetCount(); ++i) {
      // Through the widgets' common base where there is one: no virtual call for the flags.
      if (TAbstractWidget* base = AbstractWidgetAt(i)) {
        if (!base->GetPaused() && !base->GetDead() && !base->GetUpdated()) {
          // Held while it runs: its update may take it out of the list.
          Ref<TAbstractWidget> held(base);
          held->Update(dt);
        }
        continue;
      }
      IWidget* child = WidgetAt(i);
      if (child && !child->GetPaused() && !child->GetDead() && !child->GetUpdated()) {
        Ref<IWidget> held(child);
        held->Update(dt);
      }
    }
  }
}

void TWidgetCollection::RemoveDead() {
  if (owner_ && !dead_stale_ && dead_count_ == GetCount()) return;
  // Cleared first: a child detached below may let another die.
  dead_stale_ = false;
  for (int i = GetCount() - 1; i >= 0; --i) {
    if (i >= GetCount()) continue;  // a detached child may have taken siblings with it
    IWidget* look = WidgetAt(i);
    if (!look || !look->GetDead()) continue;
    Ref<IWidget> child(look);
    child->PrepareDraw(true, false);
    child->ClearOwner();
    TSimpleWidgetCollection::Delete(Variant(int32_t{i}));
    changed_ = true;
  }
  dead_count_ = GetCount();
}

void TWidgetCollection::SetPropertyAll(const std::string& name, const Variant& value) {
  for (int i = 0; i < GetCount(); ++i) {
    if (Ref<IWidget> child = GetWidgetByIndex(i)) child->SetProperty(name, value);
  }
}

void TWidgetCollection::PrepareDrawAll(bool force, bool content_changed) {
  for (int i = 0; i < GetCount(); ++i) {
    if (TAbstractWidget* base = AbstractWidgetAt(i)) {
      base->SetUpdated(false);
      if (base->GetVisible() || base->GetWasVisible()) {
        // Held while it reports: what the report sets off may change the list.
        Ref<TAbstractWidget> child(base);
        child->PrepareDraw(force, content_changed);
        changed_ = changed_ || child->GetInvalidated();
      }
      continue;
    }
    IWidget* look = WidgetAt(i);
    if (!look) continue;
    look->SetUpdated(false);
    if (look->GetVisible() || look->GetWasVisible()) {
      Ref<IWidget> child(look);
      child->PrepareDraw(force, content_changed);
      changed_ = changed_ || child->GetInvalidated();
    }
  }
}

void TWidgetCollection::SetOwnerAll(IWidgetOwner* owner) {
  owner_ = owner;
  ChildZOrLifeChanged();
  for (int i = 0; i < GetCount(); ++i) {
    if (Ref<IWidget> child = GetWidgetByIndex(i)) child->SetOwner(owner);
  }
}

void TWidgetCollection::ClearOwnerAll() {
  owner_ = nullptr;
  for (int i = 0; i < GetCount(); ++i) {
    if (Ref<IWidget> child = GetWidgetByIndex(i)) child->ClearOwner();
  }
}

}  // namespace zk
