/*
 * Builds new widgets from stored markup templates and keeps a named list of such factories. A
 * factory's template is either expanded with parameter values and parsed again on every build, or
 * parsed once and cached, with listed properties then set from the parameters. Each build creates
 * the object named by the root's "type" and "name", loads it from that element, and marks the
 * result as not stored.
 */
#include "widgets/widget_factory.h"

#include "core/log.h"
#include "core/param_text.h"

namespace zk {

// Reserving the input size covers text without special characters; each entity makes the output
// longer.
std::string EscapeXmlText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// --- TWidgetFactory ---

void TWidgetFactory::Init() {
  TPersistObject::Init();
  element_tag_ = "widgetfactory";
  use_macros_ = true;
}

void TWidgetFactory::LoadProperties(IHierStorage* node) {
  TPersistObject::LoadProperties(node);
  SetWidgetString(node ? node->ReadChildContent("widgetstring").ToString() : std::string());
  use_macros_ = ReadBoolAttr(node, "usemacros", true);
  redefined_params_ = ReadStringAttr(node, "redefinedparams");
}

void TWidgetFactory::SaveProperties(IHierStorage* node) {
  TPersistObject::SaveProperties(node);
  if (node) node->WriteChildContent("widgetstring", Variant(widget_string_));
  WriteBoolAttr(node, "usemacros", use_macros_, !use_macros_);
  WriteStringAttr(node, "redefinedparams", redefined_params_, !redefined_params_.empty());
}

void TWidgetFactory::SetWidgetString(const std::string& text) {
  widget_string_ = text;
  // The cached parse belongs to the old text, so dropping it makes the next build without macros
  // parse again.
  parsed_.reset();
}

std::string TWidgetFactory::ExpandMacros(IParamCollection* params) {
  std::string text = widget_string_;
  if (!params) return text;
  for (int i = 0; i < params->GetCount(); ++i) {
    Ref<IParam> param = params->GetParam(Variant(int32_t{i}));
    if (!param) continue;
    const std::string macro = "%" + param->GetName() + "%";
    std::string value;
    try {
      value = EscapeXmlText(param->GetValue().ToString());
    } catch (const std::exception& e) {
      LogIgnoredFailure("the macro \"" + param->GetName() + "\" of " + DescribeObject(*this), e);
      continue;  // a value without a text form replaces nothing
    }
    std::string out;
    size_t from = 0;
    // Each search starts after the last match in the original text, so a value holding its own
    // macro is not expanded again. For example, "a%x%b%x%" with x = "1" becomes "a1b1". A later
    // parameter's macro inside an earlier value is still replaced.
    for (size_t at; (at = text.find(macro, from)) != std::string::npos; from = at + macro.size()) {
      out.append(text, from, at - from);
      out += value;
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
  }
  return text;
}

namespace {

// The root element of Text; null when it does not parse or holds no element.
Ref<IHierStorage> ParseTemplate(const std::string& text) {
  try {
    Ref<IHierStorage> root = LoadHierStorageFromText(text);
    // A root with an empty name counts as no element, so the caller sees null just as for
    // unparsable text.
    if (root && !root->GetName().empty()) return root;
  } catch (const std::exception& e) {
    LogIgnoredFailure("reading a widget template", e);
  }
  return nullptr;
}

}  // namespace

Ref<IWidget> TWidgetFactory::CreateWidget(IParamCollection* params) {
  Ref<IHierStorage> element;
  if (use_macros_) {
    element = ParseTemplate(ExpandMacros(params));
  } else {
    // Only without macros is the parsed tree the same for every build; with macros the text
    // depends on the parameters.
    if (!parsed_) parsed_ = ParseTemplate(widget_string_);
    element = parsed_;
  }

  Ref<IWidget> widget;
  if (element) {
    try {
      Ref<INamedObject> obj = CreateNamedObject(ReadStringAttr(element.get(), "type"),
                                                ReadStringAttr(element.get(), "name"));
      widget = Query<IWidget>(obj);
      if (widget) {
        if (Ref<IPersistObject> persist = Query<IPersistObject>(widget)) {
          persist->Load(element.get());
        }
      }
    } catch (const std::exception& e) {
      LogIgnoredFailure("creating a widget in " + DescribeObject(*this), e);
      // A widget that was created but failed while loading is dropped, so a half-loaded widget is
      // never returned.
      widget.reset();
    }
  }
  // Runs even when building failed; ApplyRedefinedParams returns at once for a null widget.
  if (!use_macros_) ApplyRedefinedParams(widget.get(), params);
  if (Ref<IPersistObject2> persist = Query<IPersistObject2>(widget)) persist->SetStored(false);
  return widget;
}

void TWidgetFactory::ApplyRedefinedParams(IWidget* widget, IParamCollection* params) {
  if (!widget || !params || redefined_params_.empty()) return;
  TTwoArrayOfString pairs;
  SplitParamPairs(redefined_params_, pairs);
  for (const auto& pair : pairs) {
    try {
      // Only the right-hand name is used, as both the property and the parameter name; a missing
      // parameter gives an empty Variant.
      widget->SetProperty(pair.second, params->GetValue(pair.second, Variant()));
    } catch (const std::exception& e) {
      LogIgnoredFailure(
          "setting the redefined parameter \"" + pair.second + "\" in " + DescribeObject(*this), e);
      // One failing pair is skipped.
    }
  }
}

// --- TWidgetFactoryCollection ---

void TWidgetFactoryCollection::Init() {
  TTypedCreationPersistItemCollection::Init();
  element_tag_ = "widgetfactories";
  item_tag_ = "widgetfactory";
}

Ref<IWidgetFactory> TWidgetFactoryCollection::GetFactory(const Variant& key) {
  return Query<IWidgetFactory>(items_.GetItem(key));
}

void TWidgetFactoryCollection::AddFactory(const Ref<IWidgetFactory>& factory) {
  if (factory) items_.Add(factory, false, factory->GetName());
}

void TWidgetFactoryCollection::AddItem(const Ref<IInterface>& item) {
  if (Ref<IWidgetFactory> factory = Query<IWidgetFactory>(item)) AddFactory(factory);
}

void TWidgetFactory::CopyTo(TNamedObject& target) const {
  TPersistObject::CopyTo(target);
  // A target of another class keeps only what the base copy gave it.
  auto* t = dynamic_cast<TWidgetFactory*>(&target);
  if (!t) return;
  t->widget_string_ = widget_string_;
  t->use_macros_ = use_macros_;
  t->redefined_params_ = redefined_params_;
}

}  // namespace zk
