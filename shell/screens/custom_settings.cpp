/*
 * Defines the custom settings entries of the main data file and the commands each entry's settings
 * file holds. ApplyAll goes through the entries in order: LoadSettingsFile reads the file through
 * the engine and parses its text, then LoadCommands fills the entry's command list.
 * ExecuteCommands then runs that list against the game. Commands set game parameters, load
 * resources, add a widget to a screen's window or set a widget's property. They find screens and
 * widgets by name at run time, and one that finds nothing does nothing. Failures are logged, and
 * the remaining commands still run.
 */
#include "shell/screens/custom_settings.h"

#include <exception>

#include "core/hier_storage.h"
#include "core/param_text.h"
#include "shell/shell_log.h"
#include "widgets/widget.h"

namespace zk {

namespace {

// The child list of the window of the named screen; null when the screen, its window or the
// child list is missing.
Ref<IWidgetCollection> WindowChildren(IGameScreenOwner* game, const std::string& screen_name,
                                      IWindow** window) {
  *window = nullptr;
  // A missing game, screen list, screen or window each yields null, and *window stays null in
  // those cases.
  IGSCollection* screens = game ? game->GetGameScreens() : nullptr;
  if (!screens) return nullptr;
  Ref<IGameScreenSlave> screen = screens->GetGameScreen(Variant(screen_name));
  IWindow* found = screen ? screen->GetWindow() : nullptr;
  if (!found) return nullptr;
  Ref<IWidgetCollection> children = found->GetWidgets();
  // *window is set only together with a non-null result, so callers may use it once the result is
  // checked.
  if (children) *window = found;
  return children;
}

std::string ReadStorageString(IHierStorage* node) {
  // The child's whole content is read, so a storage string holding markup comes back as text that
  // LoadHierStorageFromText can parse later.
  return node ? node->ReadChildContent("storage_string").ToString() : std::string();
}

void WriteStorageString(IHierStorage* node, const std::string& text) {
  // Empty text writes no child element.
  if (node && !text.empty()) node->WriteChildContent("storage_string", Variant(text));
}

}  // namespace

// ---- Commands ----

void TAbstractSettingsCommand::Init() {
  TPersistObject::Init();
  element_tag_ = "command";
}

// The base command does nothing, so a plain "command" runs as a no-op.
void TAbstractSettingsCommand::Execute(IGameScreenOwner*) {}

void TParamSettingsCommand::LoadProperties(IHierStorage* node) {
  TAbstractSettingsCommand::LoadProperties(node);
  param_name_ = ReadStringAttr(node, "paramname");
  value_ = ReadStringAttr(node, "value");
}

void TParamSettingsCommand::SaveProperties(IHierStorage* node) {
  TAbstractSettingsCommand::SaveProperties(node);
  WriteStringAttr(node, "paramname", param_name_);
  WriteStringAttr(node, "value", value_);
}

void TParamSettingsCommand::Execute(IGameScreenOwner* game) {
  // An empty value still sets the parameter, to empty text.
  if (game && !param_name_.empty()) game->SetGameParamNoSave(param_name_, Variant(value_));
}

void TLoadResourcesSettingsCommand::LoadProperties(IHierStorage* node) {
  TAbstractSettingsCommand::LoadProperties(node);
  group_name_ = ReadStringAttr(node, "groupname");
  storage_string_ = ReadStorageString(node);
}

void TLoadResourcesSettingsCommand::SaveProperties(IHierStorage* node) {
  TAbstractSettingsCommand::SaveProperties(node);
  WriteStringAttr(node, "groupname", group_name_);
  WriteStorageString(node, storage_string_);
}

void TLoadResourcesSettingsCommand::Execute(IGameScreenOwner* game) {
  IEngine* engine = game ? game->GetEngine() : nullptr;
  if (!engine) return;
  Ref<IHierStorage> node = LoadHierStorageFromText(storage_string_);
  // Text that does not parse, or whose root has no name, loads nothing and reports nothing.
  if (node && !node->GetName().empty()) engine->LoadResources(node.get(), group_name_, false);
}

void TAddWidgetSettingsCommand::LoadProperties(IHierStorage* node) {
  TAbstractSettingsCommand::LoadProperties(node);
  screen_name_ = ReadStringAttr(node, "gamescreenname");
  parent_widget_name_ = ReadStringAttr(node, "parent_widget_name");
  storage_string_ = ReadStorageString(node);
}

void TAddWidgetSettingsCommand::SaveProperties(IHierStorage* node) {
  TAbstractSettingsCommand::SaveProperties(node);
  WriteStringAttr(node, "gamescreenname", screen_name_);
  WriteStringAttr(node, "parent_widget_name", parent_widget_name_);
  WriteStorageString(node, storage_string_);
}

void TAddWidgetSettingsCommand::Execute(IGameScreenOwner* game) {
  IWindow* window = nullptr;
  if (!WindowChildren(game, screen_name_, &window)) return;
  Ref<IWidget> parent = window->FindWidget(parent_widget_name_);
  // The parent must be able to hold children; a plain widget is left alone.
  if (!parent || !Query<IWidgetOwner>(parent)) return;
  Ref<IWidgetCollection> siblings = parent->GetWidgets();
  if (!siblings) return;

  Ref<IHierStorage> node = LoadHierStorageFromText(storage_string_);
  if (!node || node->GetName().empty()) return;
  const std::string name = ReadStringAttr(node.get(), "name");
  const std::string type = ReadStringAttr(node.get(), "type");
  // The widget is made by its registered type; an unknown type gives null and nothing is added.
  Ref<IWidget> widget = Query<IWidget>(CreateNamedObject(type, name));
  if (!widget) return;
  // LoadObject reads every property, the name included, so the check below uses the loaded name
  // and not the one read above.
  LoadObject(widget.get(), node.get());
  // An empty name would find the parent itself as the widget to replace.
  if (widget->GetName().empty()) {
    LogShellFailure("settings command \"" + GetName() + "\": a widget of type \"" + type +
                    "\" without a name is not added");
    return;
  }
  // Marking the old widget dead and removing the dead ones leaves one child of that name once the
  // new widget is added.
  if (Ref<IWidget> existing = parent->FindWidget(widget->GetName())) {
    existing->SetDead(true);
    siblings->RemoveDead();
  }
  // Added only after the removal, so the new widget comes last among its siblings.
  siblings->AddWidget(widget);
}

void TWidgetChangePropertyValueSettingsCommand::LoadProperties(IHierStorage* node) {
  TAbstractSettingsCommand::LoadProperties(node);
  screen_name_ = ReadStringAttr(node, "gamescreenname");
  widget_name_ = ReadStringAttr(node, "widgetname");
  param_name_ = ReadStringAttr(node, "paramname");
  value_ = ReadStringAttr(node, "value");
}

void TWidgetChangePropertyValueSettingsCommand::SaveProperties(IHierStorage* node) {
  TAbstractSettingsCommand::SaveProperties(node);
  WriteStringAttr(node, "gamescreenname", screen_name_);
  WriteStringAttr(node, "widgetname", widget_name_);
  WriteStringAttr(node, "paramname", param_name_);
  WriteStringAttr(node, "value", value_);
}

void TWidgetChangePropertyValueSettingsCommand::Execute(IGameScreenOwner* game) {
  IWindow* window = nullptr;
  Ref<IWidgetCollection> children = WindowChildren(game, screen_name_, &window);
  if (!children) return;
  TOneArrayOfString names;
  // For example, "panel\ok" splits into "panel" and "ok". "panel" is looked up among the window's
  // children and "ok" among panel's children. No names at all changes nothing.
  if (SplitParamList(widget_name_, names, '\\') == 0) return;
  Ref<IWidget> widget;
  for (const std::string& name : names) {
    // A widget in the middle of the path with no child list ends the walk without changing
    // anything.
    if (!children) return;
    widget = children->GetWidget(Variant(name));
    if (!widget) return;
    children = widget->GetWidgets();
  }
  // widget is the one named by the last part of the path; the value is passed as text.
  widget->SetProperty(param_name_, Variant(value_));
}

void TSettingsCommandCollection::Init() {
  TTypedCreationPersistItemCollection::Init();
  element_tag_ = "commands";
  item_tag_ = "command";
}

Ref<ISettingsCommand> TSettingsCommandCollection::GetCommand(const Variant& key) {
  return Query<ISettingsCommand>(Items().GetItem(key));
}

void TSettingsCommandCollection::AddCommand(const Ref<ISettingsCommand>& command) {
  if (command) AddNamedItem(command);
}

void TSettingsCommandCollection::AddItem(const Ref<IInterface>& item) {
  Ref<ISettingsCommand> command = Query<ISettingsCommand>(item);
  // AddNamedItem fails on a name already present, and the first command of that name stays.
  if (command && !AddNamedItem(command)) {
    // Commands are keyed by name: a second one of a name (also of the empty name) is dropped.
    LogShellFailure("a second settings command named \"" + command->GetName() + "\" is ignored");
  }
}

// ---- Entries ----

void TCustomSettings::Init() {
  TPersistObject::Init();
  element_tag_ = "custom_setting";
  // The list starts empty and is filled only by LoadCommands.
  commands_ = Create<TSettingsCommandCollection>();
}

void TCustomSettings::LoadProperties(IHierStorage* node) {
  TPersistObject::LoadProperties(node);
  file_name_ = ReadStringAttr(node, "filename");
  key_ = ReadStringAttr(node, "key");
}

void TCustomSettings::SaveProperties(IHierStorage* node) {
  TPersistObject::SaveProperties(node);
  WriteStringAttr(node, "filename", file_name_);
  // The key is written only when set, so an entry without one saves no "key" attribute.
  WriteStringAttr(node, "key", key_, !key_.empty());
}

void TCustomSettings::ReleaseReferences() {
  if (commands_) commands_->ReleaseReferences();
}

void TCustomSettings::LoadSettingsFile(IEngine* engine) {
  // Without an engine or a file name, the commands stay as they were.
  if (!engine || file_name_.empty()) return;
  try {
    std::string text = engine->LoadTextFile(file_name_, key_);
    // Empty text, from an unreadable file or an empty one, is logged and loads no commands.
    if (text.empty()) {
      LogShellFailure("custom setting \"" + GetName() + "\": the file \"" + file_name_ +
                      "\" cannot be read");
      return;
    }
    Ref<IHierStorage> node = LoadHierStorageFromText(text);
    // Text that does not parse gives null, and no commands are loaded.
    if (node) LoadCommands(node.get());
  } catch (const std::exception& e) {
    // Only std::exception is caught here; the message carries its what() text.
    LogShellFailure("custom setting \"" + GetName() + "\": the file \"" + file_name_ +
                    "\" cannot be read (" + e.what() + ")");
  }
}

void TCustomSettings::LoadCommands(IHierStorage* node) {
  // Index 0 selects the first "commands" child of the parsed root.
  if (node && commands_) LoadChildObject(commands_.get(), node, "commands", 0);
}

void TCustomSettings::ExecuteCommands(IGameScreenOwner* game) {
  if (!game || !commands_) return;
  for (int i = 0; i < commands_->GetCount(); ++i) {
    // The key is given as an int32_t Variant so it is taken as a position from 0, not as a name.
    Ref<ISettingsCommand> command = commands_->GetCommand(Variant(int32_t(i)));
    if (!command) continue;
    // A command that fails is only reported: the game starts with the other commands applied.
    try {
      command->Execute(game);
    } catch (const std::exception& e) {
      LogShellFailure("custom setting \"" + GetName() + "\": the command \"" + command->GetName() +
                      "\" failed (" + e.what() + ")");
    }
  }
}

void TCustomSettingsCollection::Init() {
  TStaticCreationPersistItemCollection::Init();
  element_tag_ = "custom_settings";
  item_tag_ = "custom_setting";
  // Every "custom_setting" element becomes a TCustomSettings.
  item_class_ = ClassOf<TCustomSettings>();
}

void TCustomSettingsCollection::ApplyAll(IEngine* engine, IGameScreenOwner* game) {
  for (int i = 0; i < GetCount(); ++i) {
    Ref<ICustomSettings> entry = GetCustomSettings(Variant(int32_t(i)));
    if (!entry) continue;
    // Each entry's file is read and its commands run before the next entry's file is read, so a
    // later entry sees the changes of the earlier ones.
    entry->LoadSettingsFile(engine);
    entry->ExecuteCommands(game);
  }
}

Ref<ICustomSettings> TCustomSettingsCollection::GetCustomSettings(const Variant& key) {
  return Query<ICustomSettings>(Items().GetItem(key));
}

void TCustomSettingsCollection::AddCustomSettings(const Ref<ICustomSettings>& entry) {
  if (entry) AddNamedItem(entry);
}

void TCustomSettingsCollection::AddItem(const Ref<IInterface>& item) {
  AddCustomSettings(Query<ICustomSettings>(item));
}

void TParamSettingsCommand::CopyTo(TNamedObject& target) const {
  TAbstractSettingsCommand::CopyTo(target);
  auto* t = dynamic_cast<TParamSettingsCommand*>(&target);
  // A target of another class receives only the base part copied above.
  if (!t) return;
  t->param_name_ = param_name_;
  t->value_ = value_;
}

void TLoadResourcesSettingsCommand::CopyTo(TNamedObject& target) const {
  TAbstractSettingsCommand::CopyTo(target);
  auto* t = dynamic_cast<TLoadResourcesSettingsCommand*>(&target);
  if (!t) return;
  t->group_name_ = group_name_;
  t->storage_string_ = storage_string_;
}

void TAddWidgetSettingsCommand::CopyTo(TNamedObject& target) const {
  TAbstractSettingsCommand::CopyTo(target);
  auto* t = dynamic_cast<TAddWidgetSettingsCommand*>(&target);
  if (!t) return;
  t->screen_name_ = screen_name_;
  t->parent_widget_name_ = parent_widget_name_;
  t->storage_string_ = storage_string_;
}

void TWidgetChangePropertyValueSettingsCommand::CopyTo(TNamedObject& target) const {
  TAbstractSettingsCommand::CopyTo(target);
  auto* t = dynamic_cast<TWidgetChangePropertyValueSettingsCommand*>(&target);
  if (!t) return;
  t->screen_name_ = screen_name_;
  t->widget_name_ = widget_name_;
  t->param_name_ = param_name_;
  t->value_ = value_;
}

void TCustomSettings::CopyTo(TNamedObject& target) const {
  TPersistObject::CopyTo(target);
  auto* t = dynamic_cast<TCustomSettings*>(&target);
  if (!t) return;
  t->file_name_ = file_name_;
  t->key_ = key_;
  // The commands are copied into the target's own list, which its Init made.
  CopyCollection(commands_, t->commands_);
}

}  // namespace zk
