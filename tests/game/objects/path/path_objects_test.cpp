/*
 * Checks a path piece loaded from markup with a "normal" look and, optionally, a "correct" look,
 * both turned to 90. Make builds the piece through the hierarchical storage loader. Shown reports
 * whether a named child exists and is visible. The tests drive the piece only through its "state"
 * and "angle" properties and read the outcome back from the children.
 */
#include "game/objects/path/path_objects.h"

#include <gtest/gtest.h>

#include <string>

#include "core/hier_storage.h"
#include "core/named_object.h"
#include "support/found.h"
#include "tests/game/objects/path/path_test_util.h"

namespace zk::test::path {
namespace {

// Pieces made from markup, with the looks their template gives.
class PathElementTest : public PathTest {
 protected:
  // With with_correct false the piece has only the "normal" child; row, col and path_type come
  // from the piece's own extraparams.
  Ref<TZimbrokPathElement> Make(bool with_correct) {
    std::string xml =
        R"(<widget type="ZimbrokPathElement" name="1_2" visible="yes" )"
        R"(extraparams="row=1\col=2\path_type=turn"><widgets>)"
        R"(<widget type="rect_widget" name="normal" width="40" height="40" visible="yes" extraparams="angle=90"/>)";
    if (with_correct) {
      xml +=
          R"(<widget type="rect_widget" name="correct" width="40" height="40" visible="yes" extraparams="angle=90"/>)";
    }
    xml += "</widgets></widget>";
    Ref<IHierStorage> node = LoadHierStorageFromText(xml);
    // Query yields null if the created object is not a TZimbrokPathElement, which each test's
    // ASSERT_TRUE catches.
    return Query<TZimbrokPathElement>(CreateAndLoadObject(node.get()));
  }
  static bool Shown(IWidget* piece, const char* look) {
    Ref<IWidget> child = piece->FindWidget(look);
    // A missing look counts as hidden, so Shown on "correct" is false for a piece made without it.
    return child && child->GetVisible();
  }
};

TEST_F(PathElementTest, TheStateShowsOneLookAndKeepsAnyOtherText) {
  Ref<TZimbrokPathElement> piece = Make(true);
  ASSERT_TRUE(piece);
  // A fresh piece reads "normal" before any state is set.
  EXPECT_EQ(piece->GetProperty("state").ToString(), "normal");
  struct Step {
    const char* state;
    bool normal, correct;
  };
  // Each step from the looks the one before left.
  const Step steps[] = {
      {"correct", false, true}, {"broken", false, true}, {"normal", true, false},
      {"Correct", true, false}, {"", true, false},       {"correct", false, true},
  };
  // Only "broken" follows a state that showed "correct", so it is the step proving that an unknown
  // text leaves the looks alone. "Correct" showing "normal" proves the match is case-sensitive.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.state);
    piece->SetProperty("state", Variant(s.state));
    // The text is read back exactly as given, even when it matches no look.
    EXPECT_EQ(piece->GetProperty("state").ToString(), s.state);
    EXPECT_EQ(Shown(piece.get(), "normal"), s.normal);
    EXPECT_EQ(Shown(piece.get(), "correct"), s.correct);
  }
  // The template's other values answer through the group.
  EXPECT_EQ(piece->GetProperty("row").ToInt(), 1);
  EXPECT_EQ(piece->GetProperty("path_type").ToString(), "turn");
}

TEST_F(PathElementTest, TheAngleTurnsBothLooksAndIsReadFromTheNormalOne) {
  Ref<TZimbrokPathElement> piece = Make(true);
  ASSERT_TRUE(piece);
  // The first angle is the 90 from the "normal" look's extraparams.
  EXPECT_EQ(piece->GetProperty("angle").ToInt(), 90);
  piece->SetProperty("angle", Variant(int32_t{270}));
  EXPECT_EQ(piece->GetProperty("angle").ToInt(), 270);
  // Setting the angle on the piece reaches the "correct" look too.
  EXPECT_EQ(test::Found(piece->FindWidget("correct"))->GetProperty("angle").ToInt(), 270);
  test::Found(piece->FindWidget("normal"))->SetProperty("angle", Variant(int32_t{180}));
  // Turning "normal" alone changes what the piece reports, so the read goes to that child only.
  EXPECT_EQ(piece->GetProperty("angle").ToInt(), 180);
}

TEST_F(PathElementTest, APieceWithoutACorrectLookStillTurnsAndTakesItsState) {
  Ref<TZimbrokPathElement> piece = Make(false);
  ASSERT_TRUE(piece);
  // With no "correct" child, both setting and reading the angle still work through "normal".
  piece->SetProperty("angle", Variant(int32_t{0}));
  EXPECT_EQ(piece->GetProperty("angle").ToInt(), 0);
  piece->SetProperty("state", Variant("correct"));
  EXPECT_EQ(piece->GetProperty("state").ToString(), "correct");
  // "correct" still hides "normal" even though no look is shown in its place.
  EXPECT_FALSE(Shown(piece.get(), "normal"));
  piece->SetProperty("state", Variant("normal"));
  EXPECT_TRUE(Shown(piece.get(), "normal"));
}

}  // namespace
}  // namespace zk::test::path
