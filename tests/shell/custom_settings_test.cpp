/*
 * Tests a collection of named custom settings entries. Each entry names a settings file,
 * optionally enciphered with a key, and its commands run against a fake game owner that holds one
 * game screen. The commands set game params, load resources, add widgets to a screen and change
 * widget properties. Entries and their commands run in order, so a later command can act on a
 * widget an earlier one added. The fixture collects reported failures through a replaced shell log
 * sink, while TakeShellLog returns the calls the fake engine recorded.
 */
#include "shell/screens/custom_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cipher.h"
#include "shell/shell_log.h"
#include "shell/shell_test_util.h"
#include "support/found.h"

namespace zk {
namespace {

using test::Log;
using test::TakeShellLog;
using test::TFakeOwner;

// The screen GS_Main has a window with title, a panel holding label, and a widget whose name is
// literally "a/b".
class CustomSettingsTest : public test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The previous sink is kept and put back in TearDown, so later tests log as before.
    previous_sink_ = SetShellLogSink([this](const std::string& m) { failures_.push_back(m); });
    owner_ = Create<TFakeOwner>();
    owner_->engine = engine_.get();
    Ref<IHierStorage> node = LoadHierStorageFromText(R"(<gamescreens>
        <gamescreen type="GameScreen" name="GS_Main">
          <window>
            <widgets>
              <widget type="probe_widget" name="title" visible="yes"/>
              <widget type="group_widget" name="panel" visible="yes">
                <widgets><widget type="probe_widget" name="label" visible="yes"/></widgets>
              </widget>
              <widget type="probe_widget" name="a/b" visible="yes"/>
            </widgets>
          </window>
        </gamescreen>
      </gamescreens>)");
    // The screen is bound to the owner, so commands that name GS_Main can reach it.
    LoadObject(owner_->screens.get(), node.get());
    screen_ = owner_->screens->GetGameScreen(Variant("GS_Main"));
    screen_->SetOwner(owner_.get());
  }
  void TearDown() override {
    SetShellLogSink(previous_sink_);
    ShellTest::TearDown();
  }

  // The settings list of a "custom_settings" element, applied to the fake game.
  Ref<TCustomSettingsCollection> Apply(const std::string& xml) {
    auto list = Create<TCustomSettingsCollection>();
    Ref<IHierStorage> node = LoadHierStorageFromText(xml);
    EXPECT_TRUE(LoadObject(list.get(), node.get()));
    // Drains what loading logged, so the log a test reads starts with the apply calls.
    TakeShellLog();
    list->ApplyAll(engine_.get(), owner_.get());
    return list;
  }
  // A settings file of these commands, stored under Name (enciphered when Key is given).
  void File(const std::string& name, const std::string& commands, const std::string& key = {}) {
    std::string text = "<settings><commands>" + commands + "</commands></settings>";
    // With a key, the text is stored as hex ciphertext; with an empty key it is stored as plain
    // text.
    engine_->files[name] = key.empty() ? text : EncipherToHex(text, key);
  }
  // Names the direct children of a window path in order. The result is empty when the path finds
  // nothing or the widget has no children.
  std::vector<std::string> ChildNames(const std::string& path) {
    std::vector<std::string> names;
    Ref<IWidget> parent = screen_->GetWindow()->FindWidget(path);
    Ref<IWidgetCollection> children = parent ? parent->GetWidgets() : nullptr;
    for (int i = 0; children && i < children->GetCount(); ++i) {
      names.push_back(test::Found(children->GetWidgetByIndex(i))->GetName());
    }
    return names;
  }

  Ref<TFakeOwner> owner_;
  Ref<IGameScreenSlave> screen_;
  std::vector<std::string> failures_;
  std::function<void(const std::string&)> previous_sink_;
};

TEST_F(CustomSettingsTest, EntriesReadTheirFilesAndRunTheirCommandsOneAfterAnother) {
  File("data/plain.xml", R"(
      <command type="param_command" name="p1" paramname="ShowHints" value="no"/>
      <command type="load_resource_command" name="r1" groupname="extra">
        <storage_string><resources><content/></resources></storage_string>
      </command>
      <command type="add_widget_command" name="w1" gamescreenname="GS_Main" parent_widget_name="panel">
        <storage_string><widget type="probe_widget" name="badge" visible="yes" anchor_left="4"/></storage_string>
      </command>)");
  // c1's widget name has surrounding spaces and a backslash. It is trimmed and split on the
  // backslash, so it reaches panel/badge, which the first file added. p2 has an empty paramname.
  File("data/keyed.dat", R"(
      <command type="widget_change_property_value_command" name="c1" gamescreenname="GS_Main"
               widgetname=" panel\badge " paramname="anchor_left" value="33"/>
      <command type="param_command" name="p2" paramname="" value="ignored"/>)",
       "s3tt1ngsk3y");
  auto list = Apply(R"(<custom_settings>
      <custom_setting name="plain" filename="data/plain.xml"/>
      <custom_setting name="keyed" filename="data/keyed.dat" key="s3tt1ngsk3y"/>
    </custom_settings>)");

  // Each entry's file load comes before its commands, and the keyed load shows its key. p2, with
  // its empty paramname, leaves no call.
  EXPECT_EQ(TakeShellLog(),
            (Log{"LoadTextFile data/plain.xml", "SetGameParamNoSave ShowHints=no",
                 "LoadResources extra resources", "LoadTextFile data/keyed.dat key=s3tt1ngsk3y"}));
  EXPECT_EQ(ChildNames("panel"), (std::vector<std::string>{"label", "badge"}));
  // The later entry changed the widget the earlier one added.
  EXPECT_EQ(test::Found(screen_->GetWindow()->FindWidget("panel/badge"))->GetAnchorLeft(), 33.0);
  EXPECT_TRUE(failures_.empty());

  // The entries keep their commands; only "filename" and "key" are written back.
  ASSERT_EQ(list->GetCount(), 2);
  // The entry is looked up by name and cast to the concrete type to reach its commands.
  auto keyed = Ref<TCustomSettings>(
      dynamic_cast<TCustomSettings*>(list->GetCustomSettings(Variant("keyed")).get()));
  ASSERT_TRUE(keyed);
  EXPECT_EQ(keyed->GetCommands()->GetCount(), 2);
  // The saved form keeps only the name, filename and key of each entry, and none of the commands
  // loaded from its file.
  const std::string saved = test::SavedXml(list, "custom_settings");
  EXPECT_NE(saved.find(R"(<custom_setting name="plain" filename="data/plain.xml"/>)"),
            std::string::npos)
      << saved;
  EXPECT_NE(saved.find(R"(key="s3tt1ngsk3y")"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("<command"), std::string::npos) << saved;
}

TEST_F(CustomSettingsTest, AddedWidgetsReplaceTheirNamesakeAndComeLast) {
  File("data/w.xml", R"(
      <command type="add_widget_command" name="w1" gamescreenname="GS_Main">
        <storage_string><widget type="probe_widget" name="title" width="1"/></storage_string>
      </command>
      <command type="add_widget_command" name="w2" gamescreenname="GS_Main">
        <storage_string><widget type="probe_widget" name="title" width="2"/></storage_string>
      </command>)");
  // Each added widget replaces the window child with the same name and goes to the end. So title
  // moves to the last place, and w2's width of 2 wins.
  Apply(R"(<custom_settings><custom_setting name="s" filename="data/w.xml"/></custom_settings>)");
  // An empty parent path is the window itself.
  EXPECT_EQ(ChildNames(""), (std::vector<std::string>{"panel", "a/b", "title"}));
  EXPECT_EQ(test::Found(screen_->GetWindow()->FindWidget("title"))->GetWidth(), 2);
}

TEST_F(CustomSettingsTest, CommandsThatFindNothingDoNothing) {
  // Each command finds nothing to act on: an unknown screen, an unknown parent, a probe widget as
  // parent, an unknown widget type, paths that end nowhere, and an unknown command type. Only n7
  // takes effect, on the widget named "a/b".
  File("data/n.xml", R"(
      <command type="add_widget_command" name="n1" gamescreenname="GS_None">
        <storage_string><widget type="probe_widget" name="x"/></storage_string>
      </command>
      <command type="add_widget_command" name="n2" gamescreenname="GS_Main" parent_widget_name="nowhere">
        <storage_string><widget type="probe_widget" name="x"/></storage_string>
      </command>
      <command type="add_widget_command" name="n3" gamescreenname="GS_Main" parent_widget_name="title">
        <storage_string><widget type="probe_widget" name="x"/></storage_string>
      </command>
      <command type="add_widget_command" name="n4" gamescreenname="GS_Main">
        <storage_string><widget type="no_such_widget" name="x"/></storage_string>
      </command>
      <command type="widget_change_property_value_command" name="n5" gamescreenname="GS_Main"
               widgetname="panel\nothing" paramname="anchor_left" value="9"/>
      <command type="widget_change_property_value_command" name="n6" gamescreenname="GS_Main"
               widgetname="title\deeper" paramname="anchor_left" value="9"/>
      <command type="widget_change_property_value_command" name="n7" gamescreenname="GS_Main"
               widgetname="a/b" paramname="anchor_left" value="9"/>
      <command type="unknown_command" name="n8"/>)");
  Apply(R"(<custom_settings><custom_setting name="s" filename="data/n.xml"/></custom_settings>)");
  // The child order is unchanged, and no widget was added anywhere.
  EXPECT_EQ(ChildNames(""), (std::vector<std::string>{"title", "panel", "a/b"}));
  EXPECT_EQ(ChildNames("panel"), (std::vector<std::string>{"label"}));
  EXPECT_EQ(test::Found(screen_->GetWindow()->FindWidget("title"))->GetAnchorLeft(), 0.0);
  // "/" inside a name is part of the name, not a path.
  Ref<IWidget> ab = test::Found(screen_->GetWindow()->GetWidgets()->GetWidget(Variant("a/b")));
  EXPECT_EQ(ab->GetAnchorLeft(), 9.0);
  EXPECT_TRUE(failures_.empty());
}

TEST_F(CustomSettingsTest, AFailingCommandIsReportedAndTheOthersStillRun) {
  // The unparsed storage runs nothing and is not reported. The broken group is loaded and reported
  // as failed. The unnamed widget is reported, and the second command named "after" is reported
  // and skipped, while the first sets Level to 3.
  File("data/f.xml", R"(
      <command type="load_resource_command" name="unparsed" groupname="g">
        <storage_string>no markup</storage_string>
      </command>
      <command type="load_resource_command" name="broken" groupname="broken">
        <storage_string><resources><content/></resources></storage_string>
      </command>
      <command type="add_widget_command" name="unnamed" gamescreenname="GS_Main" parent_widget_name="panel">
        <storage_string><widget type="probe_widget" visible="yes"/></storage_string>
      </command>
      <command type="param_command" name="after" paramname="Level" value="3"/>
      <command type="param_command" name="after" paramname="Level" value="4"/>)");
  Apply(R"(<custom_settings><custom_setting name="s" filename="data/f.xml"/></custom_settings>)");
  EXPECT_EQ(TakeShellLog(), (Log{"LoadTextFile data/f.xml", "LoadResources broken resources",
                                 "SetGameParamNoSave Level=3"}));
  // A widget without a name is not added and does not take its parent's place.
  EXPECT_EQ(ChildNames(""), (std::vector<std::string>{"title", "panel", "a/b"}));
  EXPECT_EQ(ChildNames("panel"), (std::vector<std::string>{"label"}));
  // The duplicate name is reported first, ahead of the failures that come from running the
  // commands.
  ASSERT_EQ(failures_.size(), 3u) << ::testing::PrintToString(failures_);
  EXPECT_NE(failures_[0].find("second settings command named \"after\""), std::string::npos);
  EXPECT_NE(failures_[1].find("\"broken\" failed"), std::string::npos) << failures_[1];
  EXPECT_NE(failures_[2].find("without a name"), std::string::npos) << failures_[2];
}

TEST_F(CustomSettingsTest, EntriesWithoutAReadableFileApplyNothing) {
  // Truncated markup, so the file's text cannot be parsed.
  engine_->files["data/bad.xml"] = "<settings><commands>";
  File("data/good.xml", R"(<command type="param_command" name="p" paramname="X" value="1"/>)");
  // The inline entry has commands but no filename. The missing and damaged files are tried and run
  // nothing; only good's single command is applied.
  Apply(R"(<custom_settings>
      <custom_setting name="inline">
        <commands><command type="param_command" name="p" paramname="Inline" value="1"/></commands>
      </custom_setting>
      <custom_setting name="missing" filename="data/missing.xml"/>
      <custom_setting name="damaged" filename="data/bad.xml"/>
      <custom_setting name="good" filename="data/good.xml"/>
    </custom_settings>)");
  EXPECT_EQ(TakeShellLog(), (Log{"LoadTextFile data/missing.xml", "LoadTextFile data/bad.xml",
                                 "LoadTextFile data/good.xml", "SetGameParamNoSave X=1"}));
  // Commands written inline in an entry are never applied.
  EXPECT_TRUE(owner_->GetGameParam("Inline").IsNull());
  // Two failures are reported for these entries; good applied without one.
  EXPECT_EQ(failures_.size(), 2u);
}

}  // namespace
}  // namespace zk
