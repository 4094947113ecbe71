#pragma once

#include <cstdint>
#include <string>

#include "widgets/visual_widget.h"
#include "widgets/widget.h"

namespace zk {

// A visual widget that wraps one child widget and is its owner: the child's client frame has
// its origin at the decorator's rounded anchors; dirty rectangles and requests for the engine,
// window, event handler and factories go on to the decorator's own owner. The decorator carries
// the child through attach, detach, update, restart and the hit test, but draws nothing and
// does not prepare the child's drawing: descendants decide how the child is shown.
//
// Stored form adds the child "widgets" holding the child as its first "widget" element.
class TDecorateWidget : public TVisualWidget, public virtual IWidgetOwner {
 public:
  // A child still held elsewhere loses its link to the decorator.
  ~TDecorateWidget() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void ReleaseReferences() override;

  // "widget": the child.
  Variant GetProperty(const std::string& name) override;
  // "widget" replaces the child (the old one detached, the new one attached to the decorator);
  // failures are ignored.
  void SetProperty(const std::string& name, const Variant& value) override;

  // The child, whatever the key.
  Ref<IWidget> GetChild(const Variant& key) override;
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  void Invalidate() override;
  // The decorator's own step, then the child's update unless it is paused.
  void DoUpdate(int32_t dt) override;
  void Restart() override;
  void Play() override;
  void Stop() override;
  // The decorator's own test; when it is hit, the child's answer (the point moved into the
  // child's frame) replaces it.
  Ref<IWidget> WidgetAtPos(int32_t x, int32_t y) override;

  // IWidgetOwner, answered from the decorator's owner.
  IEngine* GetEngine() override;
  IWindow* GetWindow() override;
  IEventHandler* GetEventHandler() override;
  TPoint ScreenToClient(int32_t x, int32_t y) override;
  Ref<IWidget> CreateWidgetFromFactory(const std::string& factory_name,
                                       IParamCollection* params) override;
  Ref<IWidget> FindWidget(const std::string& path) override;
  std::string GetPath() override { return WidgetPath(); }
  void InvalidateRect(const TRect& rect) override;

  Ref<IWidget> GetWidget() const { return child_; }
  // Detaches the old child and attaches the new one (null leaves none).
  void SetWidget(const Ref<IWidget>& child);
  void CopyTo(TNamedObject& target) const override;

 protected:
  Ref<IWidget> child_;
};

// A decorator that shows its child unchanged at its place: its rectangle is the child's, moved
// into the decorator's owner's frame, and the child's changes are reported as its own.
class TBehaviourWidget : public TDecorateWidget {
 public:
  double GetLeft() override;
  double GetTop() override;
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  // The child's Draw at its rounded anchors from (X, Y), visible or not.
  void Draw(ISurface* target, int32_t x, int32_t y) override;
  // The child's preparation first; when the child reported anything, the behaviour widget's
  // old and new rectangles are reported too.
  void PrepareDraw(bool force, bool content_changed) override;
};

}  // namespace zk
