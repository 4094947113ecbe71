/*
 * Cursors pair a hot spot with a widget that draws them, and the collection keeps them by name, in
 * load order, and tracks the one shown. A widget given to a cursor is hidden at once, and only
 * SetCursor shows one, after hiding and redrawing the previous one. ReleaseReferences in both
 * classes passes down to owned widgets and cursors before dropping them, and copies leave no
 * current cursor.
 */
#include "widgets/cursor.h"

namespace zk {

// --- TCursor ---

void TCursor::Init() {
  TPersistObject::Init();
  element_tag_ = "cursor";
}

void TCursor::LoadProperties(IHierStorage* node) {
  TPersistObject::LoadProperties(node);
  hot_spot_.X = ReadIntegerAttr(node, "hotspotx", 0);
  hot_spot_.Y = ReadIntegerAttr(node, "hotspoty", 0);
  // Index 0 takes the first "widget" child. A loaded object that is not a widget leaves the
  // cursor's widget unchanged.
  Ref<INamedObject> loaded = CreateAndLoadChildObject(node, "widget", 0);
  if (Ref<IWidget> widget = Query<IWidget>(loaded)) SetWidget(widget);
}

void TCursor::SaveProperties(IHierStorage* node) {
  TPersistObject::SaveProperties(node);
  // Both attributes are written or neither; a hot spot of (0, 0) writes neither, and loading reads
  // the missing attributes back as 0.
  const bool has_hot_spot = hot_spot_.X != 0 || hot_spot_.Y != 0;
  WriteIntegerAttr(node, "hotspotx", hot_spot_.X, has_hot_spot);
  WriteIntegerAttr(node, "hotspoty", hot_spot_.Y, has_hot_spot);
  if (widget_) SaveChildObject(widget_.get(), node, "widget");
}

void TCursor::ReleaseReferences() {
  TPersistObject::ReleaseReferences();
  if (Ref<IPersistObject2> persist = Query<IPersistObject2>(widget_)) persist->ReleaseReferences();
  widget_.reset();
}

void TCursor::SetWidget(const Ref<IWidget>& widget) {
  widget_ = widget;
  if (widget_) widget_->SetVisible(false);
}

// --- TCursorCollection ---

void TCursorCollection::Init() {
  TStaticCreationPersistItemCollection::Init();
  element_tag_ = "cursors";
  item_tag_ = "cursor";
  item_class_ = ClassOf<TCursor>();
}

void TCursorCollection::LoadItems(IHierStorage* node) {
  TStaticCreationPersistItemCollection::LoadItems(node);
  default_cursor_name_ = ReadStringAttr(node, "default_cursor_name");
}

void TCursorCollection::SaveItems(IHierStorage* node) {
  TStaticCreationPersistItemCollection::SaveItems(node);
  WriteStringAttr(node, "default_cursor_name", default_cursor_name_);
}

void TCursorCollection::ReleaseReferences() {
  // The current cursor is dropped first, then each item releases its own references, and only then
  // does the base collection drop the items.
  current_.reset();
  for (int i = 0; i < GetCount(); ++i) {
    if (Ref<IPersistObject2> cursor = Query<IPersistObject2>(Items().GetItem(Variant(i)))) {
      cursor->ReleaseReferences();
    }
  }
  TStaticCreationPersistItemCollection::ReleaseReferences();
}

Ref<ICursor> TCursorCollection::GetCursor(const Variant& key) {
  return Query<ICursor>(Items().GetItem(key));
}

void TCursorCollection::AddCursor(const Ref<ICursor>& cursor) {
  // Duplicates are skipped silently, so the first cursor loaded under a name wins.
  if (!cursor || Exists(cursor->GetName())) return;
  Items().Add(Ref<IInterface>(cursor), false, cursor->GetName());
}

void TCursorCollection::AddItem(const Ref<IInterface>& item) {
  AddCursor(Query<ICursor>(item));
}

bool TCursorCollection::SetCursor(const std::string& name) {
  Ref<ICursor> next = Exists(name) ? GetCursor(Variant(name)) : nullptr;
  if (!next) return false;
  if (current_) {
    if (Ref<IWidget> old = current_->GetWidget()) {
      old->SetVisible(false);
      // PrepareDraw after hiding lets the old widget report the area it covered, so that area is
      // redrawn without it.
      old->PrepareDraw(false, false);
    }
  }
  current_ = next;
  if (Ref<IWidget> widget = current_->GetWidget()) widget->SetVisible(true);
  return true;
}

std::string TCursorCollection::GetDefaultCursorName() {
  if (Exists(default_cursor_name_)) return default_cursor_name_;
  if (GetCount() > 0) {
    if (Ref<ICursor> first = GetCursor(Variant(int32_t{0}))) return first->GetName();
  }
  return {};
}

void TCursor::CopyTo(TNamedObject& target) const {
  TPersistObject::CopyTo(target);
  auto* t = dynamic_cast<TCursor*>(&target);
  if (!t) return;
  t->hot_spot_ = hot_spot_;
  t->widget_ = CloneOwned(widget_);
}

void TCursorCollection::CopyFrom(const TCursorCollection& source) {
  CopyCollection(source, *this);
  default_cursor_name_ = source.default_cursor_name_;
  current_.reset();
}

}  // namespace zk
