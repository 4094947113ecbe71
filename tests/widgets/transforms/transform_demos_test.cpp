// The transform demonstrations of the sample data (data/widgets/transforms.xml), drawn and
// compared word for word with the pictures in tests/widgets/transforms/ref/. They come from the
// engine's own integer arithmetic, so they compare exactly.
//
// After an intended change of the output, ZK_UPDATE_REFERENCE_IMAGES=1 rewrites them; look at
// the new pictures before committing them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/png_file.h"
#include "transform_test_util.h"
#include "widgets/transforms/rotate_widget.h"
#include "widgets/transforms/transform_widget.h"

namespace zk {
namespace {

std::string SourcePath(const std::string& relative) {
  const char* root = std::getenv("ZK_SOURCE_DIR");
  return std::string(root ? root : ".") + "/" + relative;
}

class TransformDemoTest : public test::TransformTest {
 protected:
  void SetUp() override {
    TransformTest::SetUp();
    test::TPngImage mask;
    ASSERT_TRUE(test::ReadPng(SourcePath("data/images/card_mask.png"), mask));
    AddImage("card_mask",
             Ref<ISurface>(test::MakeSurface(mask.width, mask.height, true, mask.pixels)));
    std::ifstream in(SourcePath("data/widgets/transforms.xml"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    doc_ = LoadHierStorageFromText(text.str());
    ASSERT_TRUE(doc_);
  }

  // The demonstration of that name, attached to the screen.
  Ref<TTransformWidget> Demo(const std::string& name) {
    for (int i = 0; i < doc_->GetChildCount("widget"); ++i) {
      Ref<IHierStorage> node = doc_->GetChild("widget", i);
      if (ReadStringAttr(node.get(), "name") != name) continue;
      Ref<TTransformWidget> w = Query<TTransformWidget>(CreateAndLoadObject(node.get()));
      if (w) screen->Attach(Ref<IWidget>(w));
      return w;
    }
    return nullptr;
  }

  // The widget drawn at its anchors onto a transparent 64 x 64 picture, compared with (or, when
  // updating, written as) the reference picture of its name.
  void CompareWithReference(const Ref<TTransformWidget>& w) {
    Ref<TSurface> picture = test::Target(64, 64);
    w->Draw(picture.get(), RoundCoord(w->GetAnchorLeft()), RoundCoord(w->GetAnchorTop()));
    EXPECT_GT(picture->GetStatistics(0).OpaqueCount, 0) << w->GetName();
    const std::string path = SourcePath("tests/widgets/transforms/ref/" + w->GetName() + ".png");
    const std::vector<uint32_t> got = test::Words(*picture);
    if (std::getenv("ZK_UPDATE_REFERENCE_IMAGES")) {
      ASSERT_TRUE(test::WritePng(path, 64, 64, got.data())) << path;
      return;
    }
    test::TPngImage ref;
    ASSERT_TRUE(test::ReadPng(path, ref)) << path;
    ASSERT_EQ(ref.width, 64);
    ASSERT_EQ(ref.height, 64);
    int mismatches = 0;
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i] != ref.pixels[i] && mismatches++ < 5)
        ADD_FAILURE() << w->GetName() << " pixel (" << i % 64 << ", " << i / 64 << "): " << std::hex
                      << got[i] << " instead of " << ref.pixels[i];
    EXPECT_EQ(mismatches, 0) << w->GetName();
  }

  Ref<IHierStorage> doc_;
};

TEST_F(TransformDemoTest, EveryDemonstrationDrawsItsReferencePicture) {
  for (const char* name : {"smooth_move_demo", "zoom_demo", "rotate_demo", "masked_demo",
                           "contour_demo", "cutsector_demo", "scrollarea_demo"}) {
    Ref<TTransformWidget> w = Demo(name);
    ASSERT_TRUE(w) << name;
    screen->Frame(20);
    CompareWithReference(w);
  }
}

TEST_F(TransformDemoTest, TimedDemonstrationTurnsAnEighthInHalfASecond) {
  Ref<TTimedRotateWidget> w = Query<TTimedRotateWidget>(Demo("rotate_timed_demo"));
  ASSERT_TRUE(w);
  screen->Frame(250);
  screen->Frame(250);
  EXPECT_EQ(w->GetAngle(), -45.0);
  CompareWithReference(Ref<TTransformWidget>(w));
}

}  // namespace
}  // namespace zk
