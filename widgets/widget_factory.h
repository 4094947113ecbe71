#pragma once

#include <string>

#include "core/hier_storage.h"
#include "core/named_object.h"
#include "core/params.h"
#include "core/persist_collections.h"
#include "widgets/widget.h"

namespace zk {

// A named widget template: the markup of one widget element, built into new widgets on demand.
class IWidgetFactory : public virtual INamedObject {
 public:
  virtual std::string GetWidgetString() = 0;
  // Replaces the template; the next build parses the new text.
  virtual void SetWidgetString(const std::string& text) = 0;
  // The template with "%name%" of each parameter replaced by its value, in parameter order.
  virtual std::string ExpandMacros(IParamCollection* params) = 0;
  // A new widget, not stored with the tree it joins; null when nothing could be built.
  virtual Ref<IWidget> CreateWidget(IParamCollection* params) = 0;
};

// The factories of a group, by name (ASCII case ignored) or position.
class IWidgetFactoryCollection : public virtual ICollection {
 public:
  virtual Ref<IWidgetFactory> GetFactory(const Variant& key) = 0;
  // Appends under the factory's own name; null is ignored.
  virtual void AddFactory(const Ref<IWidgetFactory>& factory) = 0;
};

// "WidgetFactory", element "widgetfactory": the template in the child "widgetstring",
// "usemacros" (true unless "no") and "redefinedparams".
//
// With macros each build expands the template with the parameters and parses it. The
// substituted values are escaped as XML text (& < > "), so that a value is always only a value
// and cannot add markup or attributes. Without macros the template is parsed once and kept;
// each "redefinedparams" pair x=y then sets the built widget's property y to the parameter y
// (only the right-hand name counts).
class TWidgetFactory : public TPersistObject, public virtual IWidgetFactory {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  std::string GetWidgetString() override { return widget_string_; }
  void SetWidgetString(const std::string& text) override;
  std::string ExpandMacros(IParamCollection* params) override;
  Ref<IWidget> CreateWidget(IParamCollection* params) override;

  bool GetUseMacros() const { return use_macros_; }
  void SetUseMacros(bool value) { use_macros_ = value; }
  const std::string& GetRedefinedParams() const { return redefined_params_; }
  void SetRedefinedParams(const std::string& text) { redefined_params_ = text; }
  void CopyTo(TNamedObject& target) const override;

 private:
  void ApplyRedefinedParams(IWidget* widget, IParamCollection* params);

  std::string widget_string_;
  bool use_macros_ = true;
  std::string redefined_params_;
  Ref<IHierStorage> parsed_;  // the parsed template, kept while macros are off
};

// A group's factories: element "widgetfactories", one "widgetfactory" per factory, each made
// from its "type".
class TWidgetFactoryCollection : public TTypedCreationPersistItemCollection,
                                 public virtual IWidgetFactoryCollection {
 public:
  void Init() override;
  Ref<IWidgetFactory> GetFactory(const Variant& key) override;
  void AddFactory(const Ref<IWidgetFactory>& factory) override;
  // A loaded item that is not a factory is left out.
  void AddItem(const Ref<IInterface>& item) override;
};

// Text with &, <, >, " and ' replaced by their XML entities, so that it stays one value inside
// an attribute quoted either way.
std::string EscapeXmlText(const std::string& text);

}  // namespace zk
