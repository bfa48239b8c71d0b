#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>

#include "core/imaging/image_serial.h"
#include "core/model/demo_doc.h"
#include "core/model/undo_history.h"
#include "same_image.h"
#include "test_images.h"

namespace nilgo {
namespace {

using testing::MakeDesign;
using testing::SameImage;

constexpr uint32_t kRed = MakeColor(255, 0, 0), kWhite = MakeColor(255, 255, 255),
                   kBlue = MakeColor(0, 0, 255);

// A small design with something in every part of its state: reserved bytes in the palette,
// a colour count below 256, a non-rectangular selection, names, materials, densities.
DesignImage RichDesign() {
  DesignImage d = MakeDesign({"0120310", "1233210", "0011223", "3210012", "0000111"},
                             {kRed, kWhite, kBlue, MakeColor(10, 20, 30)});
  d.SetPaletteColor(4, {0, 0, 0, 0x69});
  d.SetPaletteColor(5, {7, 8, 9, 0x33});  // a colour whose reserved byte must survive
  d.SetNumColors(200);
  d.SetImportantColors(6);
  d.SetXDPM(4321);
  d.SetYDPM(1234);
  d.SetColorName(0, u"قرمز لاکی");
  d.SetColorName(2, u"blue \U0001F9F6");
  d.SetColorMaterial(1, 3);
  d.SetColorMaterial(255, -7);
  const KnotPoint triangle[] = {{1, 0}, {5, 1}, {2, 4}};
  d.SelectionAddPolygon(triangle, 3, 200);
  d.RebuildColorCard();
  return d;
}

// One random change of the kind the commands make: knots, a shape change, the selection, the
// palette or the card's names.
void RandomEdit(DesignImage& d, std::mt19937& rng) {
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const int w = d.GetWidth(), h = d.GetHeight();
  switch (pick(12)) {
    case 0:
    case 1:
    case 2: {
      const int x0 = pick(w), y0 = pick(h), x1 = x0 + pick(w - x0), y1 = y0 + pick(h - y0);
      const uint8_t index = uint8_t(pick(6));
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          if (d.IsIndexed())
            d.SetPixelIndex(x, y, index);
          else
            d.SetPixelColor(x, y, MakeColor(uint8_t(rng()), uint8_t(rng()), uint8_t(rng())));
        }
      break;
    }
    case 3:
      for (int i = 0; i < 5; ++i) d.SetPixelIndex(pick(w), pick(h), uint8_t(pick(6)));
      break;
    case 4:
      d.Resample(std::max(2, w + pick(7) - 3), std::max(2, h + pick(7) - 3));
      if (d.IsIndexed()) d.RebuildColorCard();
      break;
    case 5:
      d.Flip();
      if (d.IsIndexed()) d.RebuildColorCard();
      break;
    case 6:
      d.SelectionAddRect({pick(w), pick(h), pick(w), pick(h)}, uint8_t(1 + pick(255)));
      d.RebuildColorCard();
      break;
    case 7:
      d.SelectionDelete();
      d.RebuildColorCard();
      break;
    case 8:
      d.SetPaletteColor(pick(6), {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
      d.RebuildColorCard();
      break;
    case 9:
      d.SetColorName(pick(256), std::u16string(size_t(pick(120)), char16_t(0x600 + pick(50))));
      d.SetColorMaterial(pick(256), int32_t(rng()));
      break;
    case 10:
      if (pick(8) == 0) d.IncreaseBpp24();
      break;
    default:
      d.Mirror();
      break;
  }
}

// The history exactly as the rules read, with whole copies, to hold the compact one against.
struct ReferenceHistory {
  std::array<std::optional<DesignImage>, 64> slots;
  int level = 0;
  void Record(const DesignImage& background) {
    if (level == 64) {
      for (int i = 0; i < 63; ++i) slots[i] = std::move(slots[i + 1]);
      slots[63].reset();
      level = 63;
    }
    for (int i = level; i < 64; ++i) slots[i].reset();
    if (background.IsValid()) slots[level++] = background;
  }
  bool CanRedo() const { return level < 64 && slots[level].has_value(); }
  void Undo(DesignImage& current) {
    --level;
    std::swap(current, *slots[level]);
  }
  void Redo(DesignImage& current) {
    std::swap(current, *slots[level]);
    ++level;
  }
};

TEST(UndoHistoryTest, SixtyFifthSnapshotDropsTheOldestAndSixtyFourStepsGoBack) {
  DesignImage design = MakeDesign({"0000", "0000", "0000"}, {kRed, kWhite, kBlue});
  UndoHistory history;
  std::vector<DesignImage> recorded;
  for (int step = 0; step < 65; ++step) {
    history.Record(design);
    recorded.push_back(design);
    design.SetPixelIndex(step % 4, (step / 4) % 3, uint8_t(1 + step % 2));
    design.SetColorMaterial(0, step);
  }
  EXPECT_EQ(history.Level(), 64);
  const DesignImage last = design;
  for (int k = 1; k <= 64; ++k) {
    ASSERT_TRUE(history.CanUndo());
    ASSERT_TRUE(history.Undo(design));
    ASSERT_TRUE(SameImage(design, recorded[65 - k])) << "undo " << k;
  }
  EXPECT_EQ(history.Level(), 0);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.Undo(design));
  EXPECT_TRUE(SameImage(design, recorded[1]));  // the first state is gone
  for (int k = 0; k < 64; ++k) ASSERT_TRUE(history.Redo(design));
  EXPECT_FALSE(history.CanRedo());
  EXPECT_TRUE(SameImage(design, last));
}

// Only the states next to the level are kept whole; the others take a fraction of a raster.
TEST(UndoHistoryTest, StatesAwayFromTheLevelAreKeptSmall) {
  DesignImage design;
  design.Create(600, 400, 8);
  for (int i = 0; i < 8; ++i) design.SetPaletteColorValue(i, MakeColor(uint8_t(30 * i), 50, 90));
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x) design.RawRow(y)[x] = uint8_t((x / 7 + y / 5) % 8);
  design.RebuildColorCard();
  const size_t raster = design.RawPixels().size();
  const size_t small = 63 * 4096;  // the compact states together
  UndoHistory history;
  for (int step = 0; step < 64; ++step) {
    history.Record(design);
    for (int k = 0; k < 20; ++k) design.SetPixelIndex((step * 37 + k) % 600, step * 3, 2);
  }
  EXPECT_LT(history.MemoryBytes(), raster + small);
  for (int k = 0; k < 32; ++k) ASSERT_TRUE(history.Undo(design));
  EXPECT_LT(history.MemoryBytes(), 2 * raster + small);
  history.Record(design);
  EXPECT_LT(history.MemoryBytes(), raster + small);
}

TEST(UndoHistoryTest, NewEditAfterUndoForgetsRedo) {
  DesignImage design = RichDesign();
  UndoHistory history;
  history.Record(design);
  design.SetPixelIndex(3, 1, 2);
  history.Record(design);
  design.SetPixelIndex(3, 2, 2);
  ASSERT_TRUE(history.Undo(design));
  EXPECT_TRUE(history.CanRedo());
  EXPECT_EQ(history.Level(), 1);
  history.Record(design);
  EXPECT_EQ(history.Level(), 2);
  EXPECT_FALSE(history.CanRedo());
  EXPECT_FALSE(history.Redo(design));
}

TEST(UndoHistoryTest, UndoAndRedoRestoreEveryPartOfTheState) {
  DesignImage design = RichDesign();
  const DesignImage before = design;
  UndoHistory history;
  history.Record(design);
  // A change in every part: knots (through the counting write), palette, selection, names.
  design.SetPixelIndex(2, 2, 3);
  design.SetPaletteColor(1, {1, 2, 3, 0x69});
  design.SelectionDelete();
  design.SetColorName(0, u"سبز");
  design.SetColorMaterial(1, 9);
  design.RebuildColorCard();
  const DesignImage after = design;
  ASSERT_TRUE(history.Undo(design));
  EXPECT_TRUE(SameImage(design, before));
  EXPECT_EQ(design.GetPaletteColor(5).reserved, 0x33);
  EXPECT_EQ(design.ColorName(0), u"قرمز لاکی");
  ASSERT_TRUE(history.Redo(design));
  EXPECT_TRUE(SameImage(design, after));
  ASSERT_TRUE(history.Undo(design));
  EXPECT_TRUE(SameImage(design, before));
}

TEST(UndoHistoryTest, RecordWithoutRasterOnlyForgetsRedo) {
  DesignImage design = RichDesign();
  UndoHistory history;
  history.Record(design);
  history.Record(design);
  ASSERT_TRUE(history.Undo(design));
  history.Record(DesignImage{});
  EXPECT_EQ(history.Level(), 1);
  EXPECT_FALSE(history.CanRedo());
}

// Thousands of random records, edits, undos and redos, some edits made without a record
// first: the compact history must give back exactly what whole copies give back.
TEST(UndoHistoryTest, MatchesWholeCopiesOverRandomSessions) {
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 rng(seed);
    DesignImage design = RichDesign();
    design.Resample(23, 17);
    design.RebuildColorCard();
    DesignImage reference = design;
    UndoHistory history;
    ReferenceHistory expected;
    for (int step = 0; step < 1500; ++step) {
      const int action = int(rng() % 20);
      if (action < 9) {
        history.Record(design);
        expected.Record(reference);
        const unsigned editSeed = rng();
        std::mt19937 a(editSeed), b(editSeed);
        RandomEdit(design, a);
        RandomEdit(reference, b);
      } else if (action < 14) {
        ASSERT_EQ(history.CanUndo(), expected.level > 0) << step;
        if (expected.level > 0) {
          ASSERT_TRUE(history.Undo(design));
          expected.Undo(reference);
        }
      } else if (action < 19) {
        ASSERT_EQ(history.CanRedo(), expected.CanRedo()) << step;
        if (expected.CanRedo()) {
          ASSERT_TRUE(history.Redo(design));
          expected.Redo(reference);
        }
      } else {
        const unsigned editSeed = rng();
        std::mt19937 a(editSeed), b(editSeed);
        RandomEdit(design, a);
        RandomEdit(reference, b);
      }
      ASSERT_EQ(history.Level(), expected.level) << "seed " << seed << " step " << step;
      ASSERT_TRUE(SameImage(design, reference)) << "seed " << seed << " step " << step;
    }
    while (expected.level > 0) {
      ASSERT_TRUE(history.Undo(design));
      expected.Undo(reference);
      ASSERT_TRUE(SameImage(design, reference));
    }
  }
}

// --- serial form ------------------------------------------------------------------------

TEST(UndoSerialTest, RoundTripIsExact) {
  for (const bool trueColor : {false, true}) {
    DesignImage design = RichDesign();
    if (trueColor) design.IncreaseBpp24();
    const std::vector<uint8_t> bytes = SerializeDesignImage(design);
    DesignImage back;
    std::string error;
    ASSERT_TRUE(DeserializeDesignImage(bytes, back, error)) << error;
    EXPECT_TRUE(SameImage(back, design));
    // Into an image of the same shape, whose buffers are reused.
    DesignImage same = design;
    same.SelectionDelete();
    same.SetColorMaterial(4, 77);
    ASSERT_TRUE(DeserializeDesignImage(bytes, same, error)) << error;
    EXPECT_TRUE(SameImage(same, design));
  }
}

TEST(UndoSerialTest, DamagedDataIsRefused) {
  const DesignImage design = RichDesign();
  const std::vector<uint8_t> good = SerializeDesignImage(design);
  std::string error;
  auto refused = [&](std::vector<uint8_t> bytes) {
    DesignImage out;
    const bool ok = DeserializeDesignImage(bytes, out, error);
    return !ok && !error.empty() && !out.IsValid();
  };
  for (size_t n = 0; n < good.size(); ++n)
    ASSERT_TRUE(refused(std::vector<uint8_t>(good.begin(), good.begin() + n))) << n;
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  EXPECT_TRUE(refused(longer));
  auto patched = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(value >> (8 * i));
    return b;
  };
  EXPECT_TRUE(refused(patched(0, 0x12345678)));   // magic
  EXPECT_TRUE(refused(patched(4, 2)));            // version
  EXPECT_TRUE(refused(patched(8, 0)));            // width
  EXPECT_TRUE(refused(patched(8, 8)));            // width that the knot frame does not hold
  EXPECT_TRUE(refused(patched(12, 0x7FFFFFFF)));  // a huge height is refused unallocated
  EXPECT_TRUE(refused(patched(16, 16)));          // depth
  EXPECT_TRUE(refused(patched(20, 257)));         // colour count
  EXPECT_TRUE(refused(patched(28, 0)));           // density
  EXPECT_TRUE(refused(patched(36, 2)));           // selection flag
  EXPECT_TRUE(refused(patched(36, 0)));           // mask frame without a selection
  EXPECT_TRUE(refused(patched(48, 7)));           // selection box past the right edge
  EXPECT_TRUE(refused(patched(56, 5)));           // section sizes
  EXPECT_TRUE(refused(patched(64, 0xFFFFFFFF)));
  // Flipped bytes anywhere must be refused or read back as some valid image, never crash.
  std::mt19937 rng(7);
  for (int i = 0; i < 2000; ++i) {
    std::vector<uint8_t> b = good;
    b[rng() % b.size()] ^= uint8_t(1 + rng() % 255);
    DesignImage out;
    if (DeserializeDesignImage(b, out, error)) {
      EXPECT_TRUE(out.IsValid());
    }
  }
}

// --- the document's commands ------------------------------------------------------------

TEST(UndoDocumentTest, MenuTextCountsTheSteps) {
  CDemoDoc doc;
  doc.SetBackground(std::make_unique<DesignImage>(RichDesign()));
  EXPECT_EQ(doc.UndoMenuText(), "\xE2\x80\xAB\xD8\xA8\xD8\xB1\xDA\xAF\xD8\xB4\xD8\xAA (0)\tCtrl+Z");
  for (int i = 0; i < 12; ++i) doc.RecordUndoSnapshot();
  EXPECT_EQ(doc.UndoMenuText(),
            "\xE2\x80\xAB\xD8\xA8\xD8\xB1\xDA\xAF\xD8\xB4\xD8\xAA (12)\tCtrl+Z");
}

TEST(UndoDocumentTest, AvailabilityFollowsLayerAndLevel) {
  CDemoDoc doc;
  doc.RecordUndoSnapshot();
  EXPECT_FALSE(doc.CanUndo());  // no design
  doc.SetBackground(std::make_unique<DesignImage>(RichDesign()));
  EXPECT_FALSE(doc.CanUndo());
  doc.RecordUndoSnapshot();
  EXPECT_TRUE(doc.CanUndo());
  EXPECT_FALSE(doc.CanRedo());
  doc.activeLayer = 1;  // while a floating layer is placed
  EXPECT_FALSE(doc.CanUndo());
  doc.RecordUndoSnapshot();
  EXPECT_EQ(doc.undo.Level(), 1);
  EXPECT_FALSE(doc.Undo());
  doc.activeLayer = 0;
  ASSERT_TRUE(doc.Undo());
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_TRUE(doc.CanRedo());
}

struct HintRecorder : DocumentObserver {
  std::vector<int> hints;
  void OnDocumentChanged(const CDemoDoc&, const DocumentChange& change) override {
    hints.push_back(change.hint);
  }
};

TEST(UndoDocumentTest, UndoRebuildsTheCardAndRedrawsAsForANewSize) {
  CDemoDoc doc;
  doc.SetBackground(std::make_unique<DesignImage>(RichDesign()));
  const DesignImage before = *doc.Background();
  doc.RecordUndoSnapshot();
  doc.SetModifiedFlag();
  doc.Background()->Resample(9, 3);  // the card is not rebuilt: counts are stale
  HintRecorder views;
  doc.AddObserver(&views);
  ASSERT_TRUE(doc.Undo());
  EXPECT_TRUE(SameImage(*doc.Background(), before));
  const auto counts = doc.Background()->CountKnotsSlow();
  for (int i = 0; i < kPaletteSize; ++i)
    ASSERT_EQ(doc.Background()->colorCard[i].knotCount, counts[i]);
  ASSERT_FALSE(views.hints.empty());
  EXPECT_EQ(views.hints.back(), kHintSizeOrZoom);
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(doc.Background()->GetWidth(), 9);
  doc.RemoveObserver(&views);
}

}  // namespace
}  // namespace nilgo

namespace nilgo {
namespace {

// --- the unsaved mark -----------------------------------------------------------------------

// One step of a session: 'e' an edit (snapshot, mark, knot), 'u' undo, 'r' redo, 's' a save,
// 'n' a change of the carpet's names, then whether the mark shows.
struct MarkCase {
  const char* name;
  const char* steps;  // one letter per step
  const char* marks;  // after each step: '*' modified, '-' as saved
};

const MarkCase kMarkCases[] = {
    {"undo back to the save", "seuru", "-*-*-"},
    {"save after an edit, then undo past it", "esur", "*-*-"},
    {"save after undo, redo leaves it", "eusru", "*--*-"},
    {"a new edit after undo is not the redo state", "seueu", "-*-*-"},
    {"two edits, two undos", "seeuur", "-***-*"},
    {"names are not in the history", "senu", "-***"},
    {"a save clears the names too", "sensu", "-**-*"},
    {"undo and redo with nothing to do", "sur", "---"},
};

void Step(CDemoDoc& doc, char step, int& knot) {
  switch (step) {
    case 'e':
      doc.RecordUndoSnapshot();
      doc.SetModifiedFlag();
      doc.SetKnot(knot++ % doc.Background()->GetWidth(), 0, 2);
      break;
    case 'u': doc.Undo(); break;
    case 'r': doc.Redo(); break;
    case 's': doc.SetModifiedFlag(false); break;
    case 'n':
      doc.carpetName += "ن";
      doc.MarkRecordChanged();
      break;
  }
}

TEST(ModifiedMarkTest, FollowsWhetherTheDesignDiffersFromItsSavedState) {
  for (const MarkCase& c : kMarkCases) {
    SCOPED_TRACE(c.name);
    CDemoDoc doc;
    doc.SetBackground(std::make_unique<DesignImage>(RichDesign()));
    ASSERT_FALSE(doc.IsModified());
    ASSERT_EQ(std::strlen(c.steps), std::strlen(c.marks));
    int knot = 0;
    for (size_t i = 0; c.steps[i]; ++i) {
      Step(doc, c.steps[i], knot);
      EXPECT_EQ(doc.IsModified(), c.marks[i] == '*') << "after step " << i << " '" << c.steps[i] << "'";
    }
  }
}

// A saved state that the history let go cannot be reached again: 65 edits after the save,
// 64 undos bring back the state after the first edit, which is not the saved one.
TEST(ModifiedMarkTest, ASavedStateDroppedFromTheHistoryStaysLeft) {
  CDemoDoc doc;
  doc.SetBackground(std::make_unique<DesignImage>(RichDesign()));
  int knot = 0;
  for (int i = 0; i < UndoHistory::kSlots + 1; ++i) Step(doc, 'e', knot);
  while (doc.Undo()) {
  }
  EXPECT_TRUE(doc.IsModified());
  // With one edit fewer, the last undo comes home.
  CDemoDoc near;
  near.SetBackground(std::make_unique<DesignImage>(RichDesign()));
  for (int i = 0; i < UndoHistory::kSlots; ++i) Step(near, 'e', knot);
  while (near.Undo()) {
  }
  EXPECT_FALSE(near.IsModified());
}

}  // namespace
}  // namespace nilgo
