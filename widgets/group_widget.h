#pragma once

#include <cstdint>
#include <string>

#include "widgets/visual_widget.h"
#include "widgets/widget.h"
#include "widgets/widget_collection.h"
#include "widgets/widget_factory.h"

namespace zk {

// A widget that owns child widgets and factories and is their owner: their client frame has
// its origin at the group's rounded anchors; dirty rectangles and requests for the engine,
// window, event handler and factories go on to the group's own owner. Children are carried
// through the frame (update, dead removal, z order, draw preparation). Draws nothing itself.
//
// Stored form adds the children "widgets" (always) and "widgetfactories" (when present).
class TGroupWidget : public TVisualWidget, public virtual IWidgetOwner {
 public:
  // Children still held elsewhere lose their link to the group.
  ~TGroupWidget() override;
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  // Clears the child list (every child detached and released) and drops the factories.
  void ReleaseReferences() override;

  Ref<IWidget> GetChild(const Variant& key) override;
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  void Invalidate() override;
  void DoUpdate(int32_t dt) override;
  void Restart() override;
  void Play() override;
  void Stop() override;
  Ref<IWidgetCollection> GetWidgets() override { return children_; }
  void PrepareDraw(bool force, bool content_changed) override;

  // The child list's update pass, then its dead removal.
  virtual void UpdateChildren(int32_t dt);
  // Every child the update pass reaches (neither paused nor dead) is still.
  bool ChildrenStill();
  // The least StillFor of the children the update pass reaches; kStillForever without them.
  // When every child is still by its clock alone (rectangles, pictures, texts and groups of
  // such, without time to live or function of time), that is kept until a widget list, a time
  // to live or a function changes anywhere, and the children are not asked again meanwhile.
  int32_t ChildrenStillFor();

  // IWidgetOwner, answered from the group's owner.
  IEngine* GetEngine() override;
  IWindow* GetWindow() override;
  IEventHandler* GetEventHandler() override;
  TPoint ScreenToClient(int32_t x, int32_t y) override;
  // This group's factory of that name, else the owners' outwards.
  Ref<IWidget> CreateWidgetFromFactory(const std::string& factory_name,
                                       IParamCollection* params) override;
  Ref<IWidget> FindWidget(const std::string& path) override;
  std::string GetPath() override { return WidgetPath(); }
  void InvalidateRect(const TRect& rect) override;
  void ChildZOrLifeChanged() override { children_->ChildZOrLifeChanged(); }

  Ref<IWidgetFactoryCollection> GetFactories() const { return factories_; }
  void SetFactories(const Ref<IWidgetFactoryCollection>& factories) { factories_ = factories; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  Ref<TWidgetCollection> children_;
  Ref<IWidgetFactoryCollection> factories_;

 private:
  // Whether Child answers kStillForever from its clock alone, as found at Changes.
  static bool PlainlyStill(TAbstractWidget* child, uint64_t changes);

  // The count of PlainStillChanges at which every child was found plainly still; 0 for none.
  uint64_t plain_still_at_ = 0;
};

// "group_widget": the group data builds screens from. It draws its children, measures itself
// by its visible children, hit-tests them topmost first, can answer for them as one target
// ("returnselfbypos") and can draw them from an image cached at each invalidation
// ("caching"; "cachesurface" reads the image).
class TVisualGroupWidget : public TGroupWidget {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  // Failures are ignored.
  void SetProperty(const std::string& name, const Variant& value) override;

  // Invalidates the children and the group, then rebuilds the cache while caching is on.
  void Invalidate() override;
  bool IsStill() override { return IsOwnClass(this) && ClockIsStill() && ChildrenStill(); }
  int32_t StillFor() override;
  // The union of the visible children's rectangles, moved by the rounded anchors; an empty
  // rectangle at the anchor without them.
  TRect GetRect() override;
  double GetLeft() override { return GetRect().Left; }
  double GetTop() override { return GetRect().Top; }
  int32_t GetWidth() override { return GetRect().Width(); }
  int32_t GetHeight() override { return GetRect().Height(); }
  void Draw(ISurface* target, int32_t x, int32_t y) override;
  bool PaintsOver(const TRect& area, int32_t x, int32_t y) override {
    return IsOwnClass(this) && ChildrenPaintOver(area, x, y);
  }
  Ref<IWidget> WidgetAtPos(int32_t x, int32_t y) override;
  bool ContainsPoint(int32_t x, int32_t y, bool force) override;

  bool GetCaching() const { return caching_; }
  void SetCaching(bool value);
  Ref<ISurface> GetCacheSurface() const { return cache_surface_; }
  bool GetReturnSelfByPos() const { return return_self_by_pos_; }
  void SetReturnSelfByPos(bool value) { return_self_by_pos_ = value; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  // Whether Draw, drawing the children, paints over Area: one visible child does (what the
  // later ones draw over it depends only on it). Never while drawing from the cache.
  bool ChildrenPaintOver(const TRect& area, int32_t x, int32_t y);

 private:
  bool caching_ = false;
  Ref<ISurface> cache_surface_;
  bool return_self_by_pos_ = false;
};

}  // namespace zk
