// Clone of every registered class that loads from storage: loaded from a sample element, the
// object and its clone save the same stored form.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/hier_storage.h"
#include "core/named_object.h"
#include "core/object.h"
#include "support/image_files.h"
#include "support/registered_classes.h"

namespace zk {
namespace {

// Lowercases byte by byte, so type names from the XML files, the registry and the extra samples
// can be compared with case ignored. Each char is cast to unsigned char first because std::tolower
// is undefined for negative values other than EOF, and bytes above 127 are negative where char is
// signed.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Samples of the classes that neither the sample game nor the test fixtures name.
const std::map<std::string, std::string>& ExtraSamples() {
  // Built once, on the first call, and returned by reference after that. Keys use the registry's
  // spelling. The test lowers them when it merges them into the collected samples, and there each
  // entry replaces any element of the same type found in the files.
  static const std::map<std::string, std::string>
      samples =
          {
              {"ZimbrokGameScreenNonogramBonusStat",
               R"(<gamescreen type="ZimbrokGameScreenNonogramBonusStat" name="GS_Sample" cursor_name="arrow"><window left="5" top="6"><widgets><widget type="rect_widget" name="r" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets></window></gamescreen>)"},
              {"Music", R"(<music name="m" type="Music" resourcename="tune"/>)"},
              {"Sound",
               R"(<sound name="win" type="Sound" resourcename="snd_fanfare" mutemusic="yes"/>)"},
              {"linked_surface_widget",
               R"(<widget type="linked_surface_widget" name="copy" visible="yes" linked_widget_name="../src"/>)"},
              {"replicator_widget",
               R"(<widget type="replicator_widget" cols="3" rows="2"> <widgets><widget type="rect_widget" name="cell" width="10" height="20"/></widgets></widget>)"},
              {"animation_widget",
               R"(<widget type="animation_widget" resourcename="pic" resourcewidth="200" resourceleft="0" resourcetop="30" width="50" height="10" framescount="8"/>)"},
              {"sequence_animation_widget",
               R"(<widget type="sequence_animation_widget" name="seq" visible="yes" resourcename="pic" width="10" height="10" framescount="3" default_duration="40"><frame subimage_index="2" duration="90"/><frame subimage_index="0"/></widget>)"},
              {"sound_widget",
               R"(<widget type="sound_widget" name="ping" resourcename="snd_click" loop="yes" startdelaytime="30" cycledelaytime="200"/>)"},
              {"move_widget",
               R"(<widget type="move_widget" startposx="7" startposy="x" anchor_left="90" start_trans_level="100" end_trans_level="100" timetolive="100" endposx="107"/>)"},
              {"circular_motion_widget",
               R"(<widget type="circular_motion_widget" timetolive="100" centerx="10" centery="10" startposx="20" startposy="10" endposx="10" endposy="40"/>)"},
              {"appearance_effects",
               R"(<widget type="appearance_effects" name="sample" visible="yes" anchor_left="3" anchor_top="4" width="20" height="10" z="2" transparentlevel="128" extraparams="a=1\b=two"><widgets><widget type="rect_widget" name="r" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets></widget>)"},
              {"scenario",
               R"(<widget type="scenario" name="sample" visible="yes" anchor_left="3" anchor_top="4" width="20" height="10" z="2" transparentlevel="128" extraparams="a=1\b=two"><widgets><widget type="rect_widget" name="r" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets></widget>)"},
              {"move_scenario",
               R"(<widget type="move_scenario" name="fade" timetolive="1000" start_trans_level="0" end_trans_level="255" endposx="100" endposy="50" makeinvisible="yes"/>)"},
              {"scenario_open_card",
               R"(<widget type="scenario_open_card" name="open" visible="yes" extraparams="widgetname=card_3"/>)"},
              {"scenario_open_cards",
               R"(<widget type="scenario_open_cards" name="open_all" visible="yes"><sounds><sound name="sound_effect" resourcename="snd_whoosh"/></sounds></widget>)"},
              {"scenario_tree_leaf_move",
               R"(<widget type="scenario_tree_leaf_move" name="move" visible="yes" extraparams="tree_leaf=leaf_1\tree_place=place_1\duration=300"/>)"},
              {"ZimbrokSatchelElement",
               R"(<widget type="ZimbrokSatchelElement" name="a" visible="yes" anchor_left="3" anchor_top="4" width="20" height="10" z="2" structure="col1=2\col2=1" extraparams="state=normal\row=-1\col=-1"><widgets><widget type="rect_widget" name="normal" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets></widget>)"},
              {"scenario_element_move",
               R"(<widget type="scenario_element_move" name="move_a" visible="yes" extraparams="element_name=../elements/a\final_x=10\final_y=20\duration=300"/>)"},
              {"scenario_reset_element",
               R"(<widget type="scenario_reset_element" name="reset_a" visible="yes" extraparams="element_name=../elements/a\final_x=10\final_y=20\duration=300"/>)"},
              {"ZimbrokControlGameSatchel",
               R"(<widget type="ZimbrokControlGameSatchel" name="control_game_satchel" visible="yes" width="800" height="600" mousestop="yes"><widgets><widget type="group_widget" name="elements" visible="yes"/><widget type="group_widget" name="scenario_group" visible="yes"/></widgets></widget>)"},
              {"scenario_satchel_start_level",
               R"(<widget type="scenario_satchel_start_level" name="scenario_start_level" visible="yes" extraparams="duration=300\LevelName=x"><widgets><widget type="rect_widget" name="internal" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets></widget>)"},
              {"scenario_satchel_end_level",
               R"(<widget type="scenario_satchel_end_level" name="scenario_end_level" visible="yes" extraparams="duration=300"><widgets><widget type="rect_widget" name="internal" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets></widget>)"},
              {"state_scenario",
               R"(<widget type="state_scenario" name="sample" visible="yes" anchor_left="3" anchor_top="4" width="20" height="10" z="2" transparentlevel="128" extraparams="a=1\b=two"><widgets><widget type="rect_widget" name="r" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets></widget>)"},
              {"Control",
               R"(<widget type="Control" anchor_left="10" anchor_top="10" width="100" height="100" visible="yes" mousestop="yes"> <widgets><widget type="Control" name="inner" anchor_left="5" anchor_top="5" width="10" height="10" visible="yes" mousestop="yes"/></widgets> </widget>)"},
              {"LabelControl",
               R"(<widget type="LabelControl" name="sample" visible="yes" anchor_left="3" anchor_top="4" width="20" height="10" z="2" transparentlevel="128" extraparams="a=1\b=two"><widgets><widget type="rect_widget" name="r" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets></widget>)"},
              {"RadioGroupControl",
               R"(<widget type="RadioGroupControl" name="sample" visible="yes" anchor_left="3" anchor_top="4" width="20" height="10" z="2" transparentlevel="128" extraparams="a=1\b=two"><widgets><widget type="rect_widget" name="r" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets></widget>)"},
              {"ListBoxControl",
               R"(<widget type="ListBoxControl" name="l" width="50" height="95" visible="yes" mousestop="yes"/>)"},
              {"TrackBarControl",
               R"(<widget type="TrackBarControl" name="trackbar_musicvolume" anchor_top="40" width="110" height="20" visible="yes" mousestop="yes" tabstop="yes" enabled="yes" max="10"> <widgets><widget type="rect_widget" name="image_slider" width="10" height="20" visible="yes"/></widgets></widget>)"},
              {"control_text_vizualization",
               R"(<widget type="control_text_vizualization" name="title" visible="yes" width="200" height="30" startdelaytime="100" letterdelaytime="25"/>)"},
              {"HighScoresGridControl",
               R"(<widget type="HighScoresGridControl" name="grid" width="300" height="95" visible="yes" color="$FF000000" selectedcolor="$FFFF0000" column_name_with_format_number="Score"> <widgets> <widget type="cell_widget" name="cell_player" anchor_left="10.5" anchor_top="2"/> <widget type="cell_widget" name="cell_score" anchor_left="200" anchor_top="2.5"/> <widget type="cell_widget" name="cell_const" anchor_left="250" anchor_top="0"/> </widgets> <columns> <column name="Player" widgetname="cell_player"/> <column name="Score" widgetname="cell_score"/> <column name="Other" widgetname="no_such_cell"/> <column name="Const" widgetname="cell_const"/> </columns> </widget>)"},
              {"ResourceFile",
               R"(<resourcefile name="fonts" type="ResourceFile" filename="data\res\fonts.xml" loadmode="synch"/>)"},
              {"GameScreenQueryDeleteProfile",
               R"(<gamescreen type="GameScreenQueryDeleteProfile" name="GS_QueryDeleteProfile"><window> <widgets><widget type="field_widget" name="label_user_profile_name"/> <widget type="field_widget" name="button_yes"/></widgets></window></gamescreen>)"},
              {"GameScreenOptions",
               R"(<gamescreen type="GameScreenOptions" name="GS_Sample" cursor_name="arrow"><window left="5" top="6"><widgets><widget type="rect_widget" name="r" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets></window></gamescreen>)"},
              {"GameScreenOptionsWideScreen",
               R"(<gamescreen type="GameScreenOptionsWideScreen" name="GS_Options"><window><widgets> <widget type="field_widget" name="checkbox_screenmode"/> <widget type="field_widget" name="checkbox_showhints"/> <widget type="field_widget" name="trackbar_soundvolume"/> <widget type="field_widget" name="trackbar_musicvolume"/> <widget type="field_widget" name="checkbox_widescreen"/> <widget type="field_widget" name="button_close"/> <widget type="field_widget" name="button_highscores"/> <widget type="field_widget" name="edit" tabstop="yes"/> </widgets></window></gamescreen>)"},
              {"GameScreenSplash",
               R"(<gamescreen type="GameScreenSplash" name="GS_Splash" wait_button_name="button_go"><window left="5" top="6"/></gamescreen>)"},
              {"GameScreenSplashSelfRefresh",
               R"(<gamescreen type="GameScreenSplashSelfRefresh" name="GS_Sample" cursor_name="arrow"><window left="5" top="6"><widgets><widget type="rect_widget" name="r" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets></window></gamescreen>)"},
              {"GameScreenSplashResourceLoad",
               R"(<gamescreen type="GameScreenSplashResourceLoad" name="GS_Load" TotalUpdates="50" close_after_load="yes"><window/></gamescreen>)"},
              {"GameScreenSplashResourceDefsLoad",
               R"(<gamescreen type="GameScreenSplashResourceDefsLoad" name="GS_Defs" TotalUpdates="70"><window/></gamescreen>)"},
              {"GameScreenUserProfiles",
               R"(<gamescreen type="GameScreenUserProfiles" name="GS_UserProfiles"><window><widgets> <widget type="ListBoxControl" name="listbox_profiles" width="200" height="100" visible="yes"/> <widget type="field_widget" name="button_ok"/> <widget type="field_widget" name="button_cancel"/> <widget type="field_widget" name="button_delete"/> </widgets></window></gamescreen>)"},
              {"GameScreenSubmitScore",
               R"(<gamescreen type="GameScreenSubmitScore" name="GS_SubmitScore"><window><widgets> <widget type="field_widget" name="edit_name" tabstop="yes" visible="yes"/> <widget type="field_widget" name="button_ok"/> <widget type="field_widget" name="button_cancel"/> </widgets></window></gamescreen>)"},
              {"GameScreenSubmitError",
               R"(<gamescreen type="GameScreenSubmitError" name="GS_SubmitError"><window><widgets> <widget type="field_widget" name="button_ok" tabstop="yes" visible="yes"/> <widget type="field_widget" name="button_cancel"/> </widgets></window></gamescreen>)"},
              {"param_command",
               R"(<command type="param_command" name="p1" paramname="ShowHints" value="no"/>)"},
              {"load_resource_command",
               R"(<command type="load_resource_command" name="broken" groupname="broken"> <storage_string><resources><content/></resources></storage_string> </command>)"},
              {"add_widget_command",
               R"(<command type="add_widget_command" name="w1" gamescreenname="GS_Main" parent_widget_name="panel"> <storage_string><widget type="probe_widget" name="badge" visible="yes" anchor_left="4"/></storage_string> </command>)"},
              {"widget_change_property_value_command", R"(<command type="widget_change_property_value_command" name="c1" gamescreenname="GS_Main" widgetname=" panel\badge " paramname="anchor_left" value="33"/>)"},
              {"scenario_mappart_screen_show_screen",
               R"(<widget type="scenario_mappart_screen_show_screen" name="sample" visible="yes" anchor_left="3" anchor_top="4" width="20" height="10" z="2" transparentlevel="128" extraparams="a=1\b=two"><widgets><widget type="rect_widget" name="r" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets></widget>)"},
              {"ZimbrokGameScreenLocationLocked",
               R"(<gamescreen type="ZimbrokGameScreenLocationLocked" name="GS_Sample" cursor_name="arrow"><window left="5" top="6"><widgets><widget type="rect_widget" name="r" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets></window></gamescreen>)"},
              {"scenario_stat_nonogram",
               R"(<widget type="scenario_stat_nonogram" name="sample" visible="yes" anchor_left="3" anchor_top="4" width="20" height="10" z="2" transparentlevel="128" extraparams="a=1\b=two"><widgets><widget type="rect_widget" name="r" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets></widget>)"},
              {"scenario_stat_nonogram_with_tips",
               R"(<widget type="scenario_stat_nonogram_with_tips" name="sample" visible="yes" anchor_left="3" anchor_top="4" width="20" height="10" z="2" transparentlevel="128" extraparams="a=1\b=two"><widgets><widget type="rect_widget" name="r" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets></widget>)"},
              {"scenario_stat_nonogram_bonus",
               R"(<widget type="scenario_stat_nonogram_bonus" name="sample" visible="yes" anchor_left="3" anchor_top="4" width="20" height="10" z="2" transparentlevel="128" extraparams="a=1\b=two"><widgets><widget type="rect_widget" name="r" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets></widget>)"},
              {"ZimbrokGameScreenRestoreStat",
               R"(<gamescreen type="ZimbrokGameScreenRestoreStat" name="GS_Sample" cursor_name="arrow"><window left="5" top="6"><widgets><widget type="rect_widget" name="r" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets></window></gamescreen>)"},
              {"ZimbrokGameScreenTreeStat",
               R"(<gamescreen type="ZimbrokGameScreenTreeStat" name="GS_Sample" cursor_name="arrow"><window left="5" top="6"><widgets><widget type="rect_widget" name="r" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets></window></gamescreen>)"},
              {"scenario_nonogram_start_round",
               R"(<widget type="scenario_nonogram_start_round" name="sample" visible="yes" anchor_left="3" anchor_top="4" width="20" height="10" z="2" transparentlevel="128" extraparams="a=1\b=two"><widgets><widget type="rect_widget" name="r" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets></widget>)"},
              {"scenario_nonogram_end_round",
               R"(<widget type="scenario_nonogram_end_round" name="sample" visible="yes" anchor_left="3" anchor_top="4" width="20" height="10" z="2" transparentlevel="128" extraparams="a=1\b=two"><widgets><widget type="rect_widget" name="r" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets></widget>)"},
          };
  // The same static map every time, so callers may keep the reference and look things up in it
  // again and again, as the main test loop does.
  return samples;
}

// Registered classes that cannot take part, with the reason.
const std::map<std::string, std::string>& Excluded() {
  // Empty, so every registered type must find a sample. Keys are compared with the registry's own
  // spelling, not lowered, so an entry has to match the registered name exactly, case included.
  static const std::map<std::string, std::string> excluded = {};
  return excluded;
}

// The first element of each type (type names compared as the registry does, case aside) in
// the XML files under Folder, as markup.
void CollectSamples(const std::filesystem::path& folder, std::map<std::string, std::string>& out) {
  // A folder that does not exist adds no samples. Without this check, constructing the
  // recursive_directory_iterator on a missing path would throw.
  if (!std::filesystem::exists(folder)) return;
  // Paths are gathered first and sorted before any file is read, because directory iteration order
  // is unspecified. Sorting makes "the first element of each type" the same on every run and
  // platform.
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string ext = Lower(entry.path().extension().string());
    // Files ending in .ini are parsed as XML too. The extension is lowered, so ".XML" and ".Ini"
    // also count.
    if (entry.is_regular_file() && (ext == ".xml" || ext == ".ini")) files.push_back(entry.path());
  }
  // Sorted by whole path, lexically. A file in a folder whose name sorts earlier supplies its
  // samples before files in later folders.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    pugi::xml_document doc;
    // A file that does not parse as XML is skipped without a failure. Its types must then get a
    // sample from another file or from the extra samples.
    if (!doc.load_file(file.c_str())) continue;
    // The XPath matches every element, at any depth, that has a type attribute, in document order.
    // Nested widgets inside a screen or a container therefore provide samples as well, not only
    // top-level elements.
    for (pugi::xpath_node hit : doc.select_nodes("//*[@type]")) {
      const std::string type = Lower(hit.node().attribute("type").value());
      // The first element seen for a type wins. Later occurrences, in the same file or in later
      // files, are ignored.
      if (out.count(type)) continue;
      std::ostringstream markup;
      // format_raw prints the element and its whole subtree with no indentation or line breaks.
      // The result is single-line markup like the extra sample strings.
      hit.node().print(markup, "", pugi::format_raw);
      out[type] = markup.str();
    }
  }
}

// Saves the object into a fresh storage whose root element is named tag, then returns that storage
// as XML text. Giving the original and the clone the same tag keeps the two texts comparable
// character by character.
std::string StoredForm(IInterface* object, const std::string& tag) {
  Ref<IHierStorageRoot> doc = CreateHierStorage(tag, TDocumentOrigin::User);
  Ref<IHierStorage> root = Query<IHierStorage>(doc);
  // Either the storage not exposing IHierStorage or SaveObject failing yields the fixed marker
  // text. The marker then shows up in the failure message in place of the XML.
  if (!root || !SaveObject(object, root.get())) return "(not saved)";
  std::string text;
  doc->GetXmlText(text);
  return text;
}

// For each registered type: find a sample element, load an object from it, clone that object, then
// require the clone to be a distinct object of the same class that saves to exactly the same text.
TEST(Clone, EveryRegisteredClassClonesWhatItStores) {
  // Must run before GetRegisteredTypeNames and FindObjectClass are used below, since both read the
  // registry that this fills.
  test::RegisterAllClasses();
  std::map<std::string, std::string> samples;
  // The data folder is scanned before the tests folder. Because the first element of a type wins,
  // a sample from the game data takes precedence over one from the test fixtures.
  CollectSamples(test::SourceDir() + "/data", samples);
  CollectSamples(test::SourceDir() + "/tests", samples);
  // Plain assignment rather than insert, so an extra sample overrides whatever the folders
  // supplied. The key is lowered to match the keys CollectSamples writes.
  for (const auto& [type, markup] : ExtraSamples()) samples[Lower(type)] = markup;

  // Counts the types that reach the comparison, whether or not they match. The final check uses it
  // so the test cannot pass when almost nothing was compared.
  int compared = 0;
  for (const std::string& type : GetRegisteredTypeNames()) {
    // Adds the type name to every failure reported during this iteration, including failures from
    // the ASSERTs below.
    SCOPED_TRACE(type);
    if (Excluded().count(type)) {
      // A type may be excluded and still have an element in the data files. Giving it an explicit
      // extra sample as well is reported, because that sample would never be used.
      EXPECT_FALSE(samples.count(Lower(type)) && ExtraSamples().count(type))
          << "excluded and given a sample";
      // Excluded types are neither counted nor loaded, so they add nothing toward the total that
      // the final check requires.
      continue;
    }
    // Looked up lowered, since every key in samples is lowered.
    auto sample = samples.find(Lower(type));
    // A class registered under several names: the sample of another of its names.
    for (const std::string& other : GetRegisteredTypeNames()) {
      // Checked at the top of each pass, so the loop does nothing once the type's own lookup, or
      // an earlier alias, has found a sample.
      if (sample != samples.end()) break;
      if (FindObjectClass(other) == FindObjectClass(type)) sample = samples.find(Lower(other));
    }
    // ADD_FAILURE does not stop the test, so the remaining types are still checked and every
    // missing sample is reported in one run.
    if (sample == samples.end()) {
      ADD_FAILURE() << "no sample element and not excluded";
      continue;
    }
    // The sample markup is parsed into its own storage node. Each type is loaded from fresh
    // storage, so changes made for one type do not reach another.
    Ref<IHierStorage> node = LoadHierStorageFromText(sample->second, TDocumentOrigin::User);
    // ASSERT inside the test body returns from the whole test. One sample that fails to parse,
    // load or clone stops the check of all types after it.
    ASSERT_TRUE(node);
    // The sample's own type text may spell the name differently; the registered one is used.
    node->WriteValue("type", Variant(type));
    Ref<INamedObject> original = CreateAndLoadObject(node.get());
    ASSERT_TRUE(original) << sample->second;
    // Cloning happens after loading, so the clone has to carry over everything the load set, not
    // just defaults.
    Ref<INamedObject> copy = original->Clone();
    ASSERT_TRUE(copy);
    // A Clone that returned the original itself would trivially save the same text, so that case
    // is ruled out first.
    EXPECT_FALSE(SameObject(copy.get(), original.get()));
    EXPECT_EQ(GetObjectClassName(copy.get()), GetObjectClassName(original.get()));
    // The tag is the sample element's own name, for example "widget", "gamescreen" or "command".
    // Both objects are saved under that name.
    const std::string tag = node->GetName();
    const std::string stored = StoredForm(original.get(), tag);
    const std::string copied = StoredForm(copy.get(), tag);
    if (copied != stored) {
      // The first difference and a little of what leads to it.
      size_t at = 0;
      while (at < copied.size() && at < stored.size() && copied[at] == stored[at]) ++at;
      // The window starts up to 120 characters before the difference and shows 240, so about 120
      // on each side. For example, at = 300 gives from = 180, showing 180 to 419, and at = 50
      // gives from = 0. Since from is never past either length, substr never throws; it simply
      // shortens near the end.
      const size_t from = at > 120 ? at - 120 : 0;
      ADD_FAILURE() << "the clone stores otherwise, from character " << at
                    << ":\n  original: " << stored.substr(from, 240)
                    << "\n  clone:    " << copied.substr(from, 240);
    }
    ++compared;
  }
  // Guards against a registry or sample set that is nearly empty, where the loop would pass while
  // comparing almost nothing.
  EXPECT_GT(compared, 100);
}

}  // namespace
}  // namespace zk
