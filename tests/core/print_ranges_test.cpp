// A page range prints what a run from page 1 prints on those pages, for every kind of job,
// whichever page the range starts on; and a cancelled job stops where it is.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/model/demo_doc.h"
#include "core/print/print_engine.h"
#include "core/print/print_kinds.h"
#include "core/settings/carpet_settings.h"
#include "recording_surface.h"

namespace nilgo {
namespace {

using testing::DrawCall;
using testing::RecordingSurface;

// 300 × 400 knots in 60 colours, in bands ten knots wide, so every kind runs over pages.
std::unique_ptr<CDemoDoc> BandsDoc() {
  DesignImage image;
  image.Create(300, 400, 8);
  for (int i = 0; i < 60; ++i)
    image.SetPaletteColorValue(i, MakeColor(uint8_t(i * 4), uint8_t(240 - i * 3), 90));
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 300; ++x) image.RawRow(y)[x] = uint8_t((x / 10 + y / 7) % 60);
  image.SetXDPM(657);
  image.SetYDPM(657);
  image.RebuildColorCard();
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::make_unique<DesignImage>(std::move(image)));
  doc->carpetName = "range";
  return doc;
}

CarpetSettings RangeSettings() {
  CarpetSettings s;
  s.DasteRaj = 40;
  s.SetSizeWithPaper = 0;  // the checkered map at the knots' real size, over pages
  return s;
}

// Prints pages first..last of a fresh job of the kind; returns the job's page count.
int Print(const CDemoDoc& doc, const CarpetSettings& s, int kind, RecordingSurface& surface,
          int first = 1, int last = INT_MAX) {
  PrintEngine engine(doc, s);
  engine.StartJob(MakeLayout(kind, doc, WholeDesignRange(*doc.Background())));
  return engine.PrintPages(surface, first, last);
}

std::vector<int> PagesBegun(const RecordingSurface& surface) {
  std::vector<int> pages;
  for (const DrawCall& c : surface.calls)
    if (c.kind == DrawCall::kBeginPage) pages.push_back(c.page);
  return pages;
}

TEST(PrintRangeTest, EveryKindPrintsTheRangesPagesAsAFullRunDoes) {
  const auto doc = BandsDoc();
  const CarpetSettings s = RangeSettings();
  for (int kind = kPrintPicture; kind <= kPrintCodedMap; ++kind) {
    RecordingSurface full;
    const int pages = Print(*doc, s, kind, full);
    ASSERT_EQ(PagesBegun(full).size(), size_t(pages)) << "kind " << kind;
    if (kind == kPrintCheckeredMap || kind == kPrintTraditionalMap || kind == kPrintCodedMap) {
      ASSERT_GE(pages, 4) << "kind " << kind;
    }
    for (const int first : {1, 2, (pages + 1) / 2, pages}) {
      const int last = first + 1;
      RecordingSurface range;
      EXPECT_EQ(Print(*doc, s, kind, range, first, last), pages)
          << "kind " << kind << " from " << first;
      std::vector<int> expected;
      for (int p = first; p <= std::min(last, pages); ++p) expected.push_back(p);
      ASSERT_EQ(PagesBegun(range), expected) << "kind " << kind << " from " << first;
      for (const int p : expected) {
        const std::vector<DrawCall> drawn = range.OnPage(p);
        EXPECT_FALSE(drawn.empty()) << "kind " << kind << " page " << p;
        EXPECT_EQ(drawn, full.OnPage(p)) << "kind " << kind << " page " << p;
      }
    }
  }
}

// A job stopped from its progress ends at once: no page is drawn after the row that stopped
// it, and the job says it was cancelled. A job let run gives the whole count.
TEST(PrintRangeTest, ACancelledLayoutStopsAtItsRow) {
  const auto doc = BandsDoc();
  const CarpetSettings s = RangeSettings();
  struct Case {
    int kind, stopAtRow;
  } cases[] = {{kPrintCodedMap, 1}, {kPrintCodedMap, 200}, {kPrintTraditionalMap, 150}};
  for (const Case& k : cases) {
    PrintEngine engine(*doc, s);
    engine.StartJob(MakeLayout(k.kind, *doc, WholeDesignRange(*doc->Background())));
    std::vector<int> rows;
    engine.progress = [&](const LayoutProgress& at) {
      rows.push_back(at.row);
      EXPECT_EQ(at.lastRow, 400);
      return at.row < k.stopAtRow;
    };
    RecordingSurface surface;
    engine.Prepare();
    engine.BeginJob();
    const int counted = engine.CountPages(surface);
    EXPECT_TRUE(engine.Cancelled()) << k.kind;
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), k.stopAtRow) << k.kind;
    EXPECT_TRUE(surface.calls.empty()) << "counting draws nothing";

    PrintEngine whole(*doc, s);
    whole.StartJob(MakeLayout(k.kind, *doc, WholeDesignRange(*doc->Background())));
    RecordingSurface all;
    const int pages = whole.PrintPages(all, 1, INT_MAX);
    EXPECT_FALSE(whole.Cancelled());
    EXPECT_LT(counted, pages) << k.kind;
    // A page-by-page stop: the pages before it were drawn and none after.
    RecordingSurface stopped;
    PrintEngine twice(*doc, s);
    twice.StartJob(MakeLayout(k.kind, *doc, WholeDesignRange(*doc->Background())));
    twice.PrintPages(stopped, 1, INT_MAX, [](int page, int) { return page < 2; });
    EXPECT_TRUE(twice.Cancelled());
    EXPECT_EQ(PagesBegun(stopped), (std::vector<int>{1, 2}));
  }
}

}  // namespace
}  // namespace nilgo
