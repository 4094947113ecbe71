#pragma once

#include <string>

#include "core/named_object.h"
#include "core/persist_collections.h"
#include "core/persist_intf.h"
#include "core/variant.h"
#include "engine/engine_intf.h"
#include "widgets/screen_intf.h"

// Custom settings adjust the loaded game from separate files: set game parameters, load
// resources, add widgets to a screen's window and change properties of widgets. The main data
// file lists the files; the game applies them once, at the end of its start-up. Settings files
// are trusted data, like the main data file.

namespace zk {

// One command of a settings file.
class ISettingsCommand : public virtual INamedObject {
 public:
  virtual void Execute(IGameScreenOwner* game) = 0;
};

class ISettingsCommandCollection : public virtual ICollection {
 public:
  // A position from 0 or a name; null when absent.
  virtual Ref<ISettingsCommand> GetCommand(const Variant& key) = 0;
  // Appends the command under its name; nothing for null or a name already present.
  virtual void AddCommand(const Ref<ISettingsCommand>& command) = 0;
};

// One entry of the main data file's "custom_settings": a settings file and its commands.
class ICustomSettings : public virtual INamedObject {
 public:
  // Reads the settings file through the engine (deciphered with the entry's key when it has
  // one) and loads its commands. Every failure is caught; the entry then has what was loaded.
  virtual void LoadSettingsFile(IEngine* engine) = 0;
  // Runs every command, in order. A command that fails is reported and the next one runs.
  virtual void ExecuteCommands(IGameScreenOwner* game) = 0;
};

class ICustomSettingsCollection : public virtual ICollection {
 public:
  // For each entry in order: its file is read, then its commands run.
  virtual void ApplyAll(IEngine* engine, IGameScreenOwner* game) = 0;
  virtual Ref<ICustomSettings> GetCustomSettings(const Variant& key) = 0;
  virtual void AddCustomSettings(const Ref<ICustomSettings>& entry) = 0;
};

// Element "command": the base of the commands, which does nothing.
class TAbstractSettingsCommand : public TPersistObject, public virtual ISettingsCommand {
 public:
  void Init() override;
  void Execute(IGameScreenOwner* game) override;
};

// "param_command": "paramname", "value". Sets the game parameter without saving it; nothing
// when "paramname" is empty.
class TParamSettingsCommand : public TAbstractSettingsCommand {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void Execute(IGameScreenOwner* game) override;
  void CopyTo(TNamedObject& target) const override;

 private:
  std::string param_name_;
  std::string value_;
};

// "load_resource_command": "groupname" and the child "storage_string", a document whose
// "content" element declares resources as a resource file does. The engine loads them into
// the group; names it has already are skipped.
class TLoadResourcesSettingsCommand : public TAbstractSettingsCommand {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void Execute(IGameScreenOwner* game) override;
  void CopyTo(TNamedObject& target) const override;

 private:
  std::string group_name_;
  std::string storage_string_;
};

// "add_widget_command": "gamescreenname", "parent_widget_name" (a widget path from the window;
// empty is the window itself) and the child "storage_string", a widget element made by its
// "type". The new widget replaces a child of its name and comes last among its siblings. A
// widget without a name is not added.
class TAddWidgetSettingsCommand : public TAbstractSettingsCommand {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void Execute(IGameScreenOwner* game) override;
  void CopyTo(TNamedObject& target) const override;

 private:
  std::string screen_name_;
  std::string parent_widget_name_;
  std::string storage_string_;
};

// "widget_change_property_value_command": "gamescreenname", "widgetname" (child names from
// the window, separated by "\"), "paramname", "value". Sets the widget's property to the text.
class TWidgetChangePropertyValueSettingsCommand : public TAbstractSettingsCommand {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void Execute(IGameScreenOwner* game) override;
  void CopyTo(TNamedObject& target) const override;

 private:
  std::string screen_name_;
  std::string widget_name_;
  std::string param_name_;
  std::string value_;
};

// Element "commands" of "command" items, each made by its "type".
class TSettingsCommandCollection : public TTypedCreationPersistItemCollection,
                                   public virtual ISettingsCommandCollection {
 public:
  void Init() override;
  Ref<ISettingsCommand> GetCommand(const Variant& key) override;
  void AddCommand(const Ref<ISettingsCommand>& command) override;

 protected:
  void AddItem(const Ref<IInterface>& item) override;
};

// Element "custom_setting": "name", "filename" (always written) and "key" (written when not
// empty; without it the file is plain text). Its commands come only from its file.
class TCustomSettings : public TPersistObject, public virtual ICustomSettings {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void ReleaseReferences() override;

  void LoadSettingsFile(IEngine* engine) override;
  void ExecuteCommands(IGameScreenOwner* game) override;
  // The command list loads itself from Node's first child "commands".
  virtual void LoadCommands(IHierStorage* node);

  const std::string& GetFileName() const { return file_name_; }
  const std::string& GetKey() const { return key_; }
  Ref<ISettingsCommandCollection> GetCommands() const { return commands_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  std::string file_name_;
  std::string key_;
  Ref<TSettingsCommandCollection> commands_;
};

// Element "custom_settings" of "custom_setting" items.
class TCustomSettingsCollection : public TStaticCreationPersistItemCollection,
                                  public virtual ICustomSettingsCollection {
 public:
  void Init() override;
  void ApplyAll(IEngine* engine, IGameScreenOwner* game) override;
  Ref<ICustomSettings> GetCustomSettings(const Variant& key) override;
  void AddCustomSettings(const Ref<ICustomSettings>& entry) override;

 protected:
  void AddItem(const Ref<IInterface>& item) override;
};

}  // namespace zk
