// Every core command that changes a design is exactly one undo step, whatever it is made of,
// and undo gives the design back byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/colorcard/card_ops.h"
#include "core/edit/floating_layer.h"
#include "core/edit/raster_commands.h"
#include "core/imaging/image_serial.h"
#include "core/model/demo_doc.h"
#include "core/photo/loom_cleanup.h"
#include "core/tools/pen_tools.h"
#include "core/tools/text_placement.h"
#include "fake_prompt.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::MakeDesign;

constexpr uint32_t kRed = MakeColor(255, 0, 0), kWhite = MakeColor(255, 255, 255),
                   kBlue = MakeColor(0, 0, 255);

// Lone knots for the clean-up, a colour without knots for the card, room to draw.
DesignImage Design() {
  DesignImage d = MakeDesign({"000000", "010000", "000020", "222222", "000100"},
                             {kRed, kWhite, kBlue, MakeColor(9, 9, 9)});
  d.RebuildColorCard();
  return d;
}

TEST(UndoStepTest, EveryCommandThatChangesTheDesignIsOneStepAndUndoGivesItBack) {
  struct Case {
    const char* name;
    std::function<bool(CDemoDoc&, Prompt&)> run;
    // The card order the user arranged, where the command needs one.
    std::vector<int> order = {};
  } cases[] = {
      {"pen press", [](CDemoDoc& d, Prompt& p) { return PenPress(d, 2, 2, 1, kBlue, p); }},
      {"fill", [](CDemoDoc& d, Prompt& p) { return FillAt(d, 0, 0, kBlue, 0, p); }},
      {"mirror", [](CDemoDoc& d, Prompt& p) { return MirrorCommand(d, p); }},
      {"rotate", [](CDemoDoc& d, Prompt& p) { return RotateLeftCommand(d, p); }},
      {"border", [](CDemoDoc& d, Prompt& p) { return AddBorderCommand(d, 1, 1, 1, 1, p); }},
      {"renumber", [](CDemoDoc& d, Prompt& p) { return RenumberColors(d, p); }, {2, 1, 0, 3}},
      {"empty slots", [](CDemoDoc& d, Prompt& p) { return RemoveColorsWithoutKnots(d, p); }},
      {"legend", [](CDemoDoc& d, Prompt& p) { return WriteTopRowLegend(d, p); }},
      {"clean-up", [](CDemoDoc& d, Prompt&) { return CleanUpForLoom(d, 2); }},
      {"text",
       [](CDemoDoc& d, Prompt& p) {
         const KnotPicture picture{2, 1, {0, 0, 255, 255, 0, 0, 255, 255}};
         return PlaceKnotPicture(d, picture, 1, 3, p);
       }},
      {"paste as the design",
       [](CDemoDoc& d, Prompt&) {
         PasteAsDesign(d, MakeDesign({"01", "10"}, {kRed, kBlue}));
         return true;
       }},
      {"merge of a pasted layer",
       [](CDemoDoc& d, Prompt&) {
         PasteAsFloatingLayer(d, testing::TrueColor(2, 2, kBlue), 0, 0, 1.0);
         return MergeFloatingLayer(d);
       }},
      {"a step made of two",
       [](CDemoDoc& d, Prompt& p) {
         UndoStep step(d);
         return MirrorCommand(d, p) && FlipCommand(d, p);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = testing::DocWith(Design());
    // One step already taken, so undo has to stop at the right one.
    testing::FakePrompt first;
    ASSERT_TRUE(MirrorCommand(*doc, first));
    if (!c.order.empty()) doc->SetColorCardList(c.order);
    doc->SetModifiedFlag(false);
    const std::vector<uint8_t> before = SerializeDesignImage(*doc->Background());
    const std::vector<int> order = doc->ColorCardList();
    testing::FakePrompt prompt;
    ASSERT_TRUE(c.run(*doc, prompt));
    EXPECT_NE(SerializeDesignImage(*doc->Background()), before);
    EXPECT_EQ(doc->UndoLevel(), 2);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(SerializeDesignImage(*doc->Background()), before);
    EXPECT_EQ(doc->ColorCardList(), order);
    EXPECT_EQ(doc->UndoLevel(), 1);
  }
}

TEST(UndoStepTest, AStepOnTheFloatingLayerRecordsNothing) {
  auto doc = testing::DocWith(Design());
  PasteAsFloatingLayer(*doc, testing::TrueColor(2, 2, kBlue), 0, 0, 1.0);
  { UndoStep step(*doc); }
  EXPECT_EQ(doc->UndoLevel(), 0);
  { UndoStep step(*doc, true); }  // the merge's own step
  EXPECT_EQ(doc->UndoLevel(), 1);
}

}  // namespace
}  // namespace nilgo
