/*
 * Tests loading a resource file list from markup and saving it back. Only the exact lowercase
 * "synch" gives load mode 0. "Synch", "asynch", "later" and a missing attribute all give mode 1. A
 * second entry with an existing name is dropped, and entries can be looked up by name or by index.
 * When saved, each entry carries both "type" and "loadmode", even where the markup left them out.
 */
#include "shell/resource_file.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/shell_test_util.h"

namespace zk {
namespace {

class ResourceFileTest : public test::ShellTest {};

TEST_F(ResourceFileTest, OnlyTheExactSynchLoadsAtStartAndBothAttributesAreWritten) {
  auto list = Create<TResourceFileCollection>();
  Ref<IHierStorage> node = LoadHierStorageFromText(R"(<resourcefiles>
      <resourcefile name="fonts" type="ResourceFile" filename="data\res\fonts.xml" loadmode="synch"/>
      <resourcefile name="common" filename="data\res\common.xml" loadmode="asynch"/>
      <resourcefile name="upper" filename="u.xml" loadmode="Synch"/>
      <resourcefile name="other" filename="o.xml" loadmode="later"/>
      <resourcefile name="none" filename="n.xml"/>
      <resourcefile name="fonts" filename="again.xml" loadmode="synch"/>
    </resourcefiles>)");
  ASSERT_TRUE(LoadObject(list.get(), node.get()));
  ASSERT_EQ(list->GetCount(), 5);  // a second entry of a name is not added
  const std::pair<const char*, int> modes[] = {
      {"fonts", 0}, {"common", 1}, {"upper", 1}, {"other", 1}, {"none", 1}};
  for (const auto& [name, mode] : modes) {
    SCOPED_TRACE(name);
    Ref<IResourceFile> entry = list->GetResourceFile(Variant(name));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->GetLoadMode(), mode);
  }
  // Index 0 is the first entry, and its file name shows the first "fonts" was kept rather than the
  // later "again.xml".
  EXPECT_EQ(list->GetResourceFile(Variant(int32_t(0)))->GetFileName(), "data\\res\\fonts.xml");
  EXPECT_FALSE(list->GetResourceFile(Variant("missing")));

  const std::string saved = test::SavedXml(list, "resourcefiles");
  EXPECT_NE(
      saved.find(
          R"(<resourcefile name="fonts" type="ResourceFile" filename="data\res\fonts.xml" loadmode="synch"/>)"),
      std::string::npos)
      << saved;
  // "none" had neither a type nor a load mode in the markup; it is saved with type "ResourceFile"
  // and loadmode "asynch", the text for mode 1.
  EXPECT_NE(
      saved.find(
          R"(<resourcefile name="none" type="ResourceFile" filename="n.xml" loadmode="asynch"/>)"),
      std::string::npos)
      << saved;
}

}  // namespace
}  // namespace zk
