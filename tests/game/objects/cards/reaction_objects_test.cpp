#include "game/objects/cards/reaction_objects.h"

#include <gtest/gtest.h>

#include <string>

#include "core/hier_storage.h"
#include "core/object.h"
#include "support/found.h"
#include "tests/game/objects/cards/reaction_test_util.h"

namespace zk::test::cards {
namespace {

class ReactionCardTest : public ReactionTest {
 protected:
  void SetUp() override {
    ReactionTest::SetUp();
    LoadScreen();
    StartLevel(1);
  }
  // A frame of the card alone: its flags cleared, then Dt ms.
  static void Step(IWidget* card, int32_t dt) {
    card->PrepareDraw(true, false);
    card->Update(dt);
  }
  static bool SideShown(IWidget* card, const char* side) {
    return test::Found(card->FindWidget(std::string("card/") + side))->GetVisible();
  }
};

TEST_F(ReactionCardTest, TheFirstStateIsTakenAtOnceAndEveryLaterChangeTurnsTheCard) {
  Ref<IWidget> card = Card(0);
  ASSERT_TRUE(card);
  // Built face down, at rest, its clock at the settling step.
  EXPECT_EQ(card->GetProperty("card_state").ToString(), "back");
  EXPECT_FALSE(card->GetProperty("animation").ToBool());
  EXPECT_EQ(card->GetProperty("currenttime").ToInt(), 10000);
  EXPECT_EQ(card->GetProperty("overturn_time").ToInt(), 100);
  EXPECT_TRUE(SideShown(card.get(), "back"));
  EXPECT_FALSE(SideShown(card.get(), "face"));

  // The same value again changes nothing.
  Step(card.get(), 30);
  card->SetProperty("card_state", Variant("back"));
  EXPECT_EQ(card->GetProperty("currenttime").ToInt(), 10030);

  // A new value restarts the card's clock and turns the picture.
  card->SetProperty("card_state", Variant("face"));
  EXPECT_EQ(card->GetProperty("currenttime").ToInt(), 0);
  EXPECT_EQ(test::Found(card->FindWidget("card"))->GetProperty("direction").ToInt(), 0);
  EXPECT_TRUE(card->GetProperty("animation").ToBool());
  struct Moment {
    int32_t dt;
    bool animation, face, back;
  };
  // Over the first half the back fades out, over the second the face fades in.
  const Moment moments[] = {
      {20, true, false, true}, {40, true, true, false}, {40, false, true, false}};
  for (const Moment& s : moments) {
    Step(card.get(), s.dt);
    SCOPED_TRACE(card->GetProperty("currenttime").ToInt());
    EXPECT_EQ(card->GetProperty("animation").ToBool(), s.animation);
    EXPECT_EQ(SideShown(card.get(), "face"), s.face);
    EXPECT_EQ(SideShown(card.get(), "back"), s.back);
  }
  EXPECT_TRUE(test::Found(card->FindWidget("card"))->GetPaused());

  // Turning back, the card still takes clicks: its face stays in sight over the back, fading
  // out, until the turn has ended.
  card->SetProperty("card_state", Variant("back"));
  Ref<IWidget> face = test::Found(card->FindWidget("card/face"));
  Ref<IWidget> back = test::Found(card->FindWidget("card/back"));
  for (int32_t t = 10; t < 100; t += 10) {
    Step(card.get(), 10);
    SCOPED_TRACE(card->GetProperty("currenttime").ToInt());
    ASSERT_TRUE(card->GetProperty("animation").ToBool());
    EXPECT_TRUE(SideShown(card.get(), "face"));
    EXPECT_GT(face->GetProperty("transparentlevel").ToInt(), 0);
    EXPECT_GT(face->GetZ(), back->GetZ());
  }
  Step(card.get(), 10);
  EXPECT_FALSE(card->GetProperty("animation").ToBool());
  EXPECT_FALSE(SideShown(card.get(), "face"));
  EXPECT_TRUE(SideShown(card.get(), "back"));
}

TEST_F(ReactionCardTest, ACardWithoutItsPictureNeverStopsTurning) {
  Ref<IWidget> card = Query<IWidget>(CreateAndLoadObject(
      LoadHierStorageFromText(R"(<widget type="ZimbrokReactionCard" name="card_9" width="40" )"
                              R"(height="40" visible="yes"/>)")
          .get()));
  ASSERT_TRUE(card);
  test::Found(control->FindWidget("cards"))->GetWidgets()->AddWidget(card);
  card->SetProperty("card_state", Variant("face"));
  EXPECT_EQ(card->GetProperty("card_state").ToString(), "face");
  EXPECT_TRUE(card->GetProperty("animation").ToBool());
  EXPECT_EQ(card->GetProperty("overturn_time").ToInt(), 0);
}

}  // namespace
}  // namespace zk::test::cards
