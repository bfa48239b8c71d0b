// nilgo-cli driven through the real binary: what a workshop script sees.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <zip.h>

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "../core/temp_dir.h"
#include "cli_run.h"
#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/color_mapping.h"
#include "core/io/design_files.h"
#include "core/print/print_format.h"
#include "core/print/print_texts.h"
#include "core/settings/carpet_settings.h"
#include "core/util/atomic_file.h"

namespace nilgo {
namespace {

using testing::TempDir;

// Checks the same card in both output forms. The fragments expected below rest on a card of two
// rows with the six colours side by side: 12 knots, so two of each colour.
TEST(CliTest, InfoReportsCardInTextAndJson) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  const CliRun text = Cli("info '" + card + "'", dir);
  ASSERT_EQ(text.status, 0) << text.output;
  EXPECT_NE(text.output.find("size: 6 x 2 knots, 8 bits per pixel"), std::string::npos);
  EXPECT_NE(text.output.find("46  تعداد گره در 7 سانت (رجشمار)"), std::string::npos);
  // Text columns are number, colour, knots, yarn kind and name. Colour 2 is of kind 1 and carries
  // a star after its number; colour 1, of kind 0, has none.
  EXPECT_NE(text.output.find("2*\t#F0E6C8\t2\t1\t"), std::string::npos) << text.output;
  EXPECT_NE(text.output.find("1\t#96141E\t2\t0\tلاکی"), std::string::npos);
  const CliRun json = Cli("info --json '" + card + "'", dir);
  ASSERT_EQ(json.status, 0);
  EXPECT_NE(json.output.find("\"carpetName\": \"کارت\""), std::string::npos);
  EXPECT_NE(json.output.find("{\"code\": 6, \"rgb\": \"#0A0A0A\", \"name\": \"\", \"yarnKind\": 0, \"knots\": 2}"),
            std::string::npos) << json.output;
}

TEST(CliTest, ConvertResamplesAndSetsDensity) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  // Unit 0 counts knots in 7 cm, so --density 40 is 40 / 0.07 = 571.4 knots per metre, stored as
  // the whole number 571 that is checked below.
  const CliRun run = Cli("convert '" + card + "' '" + dir.File("big.bmp") + "' --knots 12x4 --density 40 --unit 0", dir);
  ASSERT_EQ(run.status, 0) << run.output;
  auto doc = Reopen(dir.File("big.bmp"));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->Background()->GetWidth(), 12);
  EXPECT_EQ(doc->Background()->GetHeight(), 4);
  EXPECT_EQ(doc->Background()->GetXDPM(), 571);
  // The resampled design has to keep the colour names as well as the knots, and it has to get its
  // companion .ini beside it.
  EXPECT_EQ(doc->Background()->ColorName(0), u"لاکی");
  EXPECT_TRUE(std::filesystem::exists(dir.File("big.bmp.ini")));
}

TEST(CliTest, MapPutsEveryPixelOnTheNearestCardColour) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  DesignImage picture;
  picture.Create(64, 48, 24);
  // A fixed seed gives the same 64 x 48 noise on every run, so a failure can be repeated. Random
  // colours also rule out a picture that happens to match the card exactly.
  std::mt19937 rng(5);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) picture.SetPixelColor(x, y, rng() & 0xFFFFFF);
  std::string error;
  ASSERT_TRUE(SaveImageFile(dir.File("photo.png"), kTypePng, picture, {}, error));
  // Each metric writes to its own file name, so the second pass cannot read the design of the
  // first by mistake.
  for (const char* metric : {"components", "lightness"}) {
    const std::string out = dir.File(std::string("woven-") + metric + ".bmp");
    const CliRun run = Cli("map '" + dir.File("photo.png") + "' --card '" + card + "' --metric " + metric + " -o '" + out + "'", dir);
    ASSERT_EQ(run.status, 0) << run.output;
    auto design = Reopen(out);
    auto cardDoc = Reopen(card);
    ASSERT_TRUE(design && cardDoc);
    // The expected index comes from the core function itself, so this test covers how the tool
    // passes on the metric, the card and its active colours. It would not notice a change in the
    // distance formula.
    const ColorMetric m = std::string(metric) == "lightness" ? ColorMetric::Lightness : ColorMetric::Components;
    // Mismatches are summed and checked once, so a broken mapping gives a single message with a
    // count instead of up to 3072 failures.
    int wrong = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        wrong += design->Background()->GetPixelIndex(x, y) !=
                 NearestCardColor(picture.GetPixelColor(x, y), *cardDoc->Background(),
                                  cardDoc->Slot(0).activeColors, m);
    EXPECT_EQ(wrong, 0) << metric;
    EXPECT_EQ(design->Background()->ColorName(0), u"لاکی");
    EXPECT_EQ(design->Background()->ColorMaterial(1), 1);
    // The density comes from the card, not from the picture: 46 knots in 7 cm is 46 / 0.07 = 657.1
    // knots per metre, stored as 657.
    EXPECT_EQ(design->Background()->GetXDPM(), 657);
  }
}

// Pages of a PDF: its page objects, "/Type /Page" not followed by "s" (the page tree).
int PdfPages(const std::string& path) {
  // A file that cannot be opened reads as an empty string and so gives 0 pages. The count sees
  // page objects written as plain text in the file, not ones inside compressed streams.
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int pages = 0;
  // "/Type /Page" is 11 characters long, so at + 11 is the character after it. A match that ends
  // exactly at the end of the file has no such character and counts as a page.
  for (size_t at = bytes.find("/Type /Page"); at != std::string::npos;
       at = bytes.find("/Type /Page", at + 1))
    pages += at + 11 >= bytes.size() || bytes[at + 11] != 's';
  return pages;
}

// Five rows of six knots at 46 rows in 7 cm, with a settings file that makes every row a
// group of its own, so every row starts a page.
struct PrintFixture {
  // Writes the usual card, then overwrites it with the five-row design under the same path. The
  // checks are EXPECT because the fatal ASSERT macros return from the function and cannot be used
  // in a constructor.
  explicit PrintFixture(const TempDir& dir) : design(WriteCard(dir)) {
    auto doc = Reopen(design);
    DesignImage& image = *doc->Background();
    image.Resample(6, 5);
    // Colour index (x + y) % 6 shifts each row by one: row 0 is 0 1 2 3 4 5, row 1 is 1 2 3 4 5 0.
    // So all six colours occur in every row, and a row taken for another would differ.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) image.RawRow(y)[x] = uint8_t((x + y) % 6);
    // RawRow writes the pixels directly, past the document, so the colour card is rebuilt from the
    // new knots before the design is saved.
    doc->RebuildColorCard();
    SilentPrompt prompt;
    CarpetSettings settings;
    EXPECT_TRUE(SaveDesignFile(*doc, design, settings, prompt));
    // Set after the design is saved, so the design's own companion keeps the default grouping. A
    // run gets one-row groups by naming the rows.ini file through --settings.
    settings.DasteRaj = 1;
    std::string error;
    // The assignment inside the call stores the path in the member and passes it on as the file to
    // write.
    EXPECT_TRUE(settings.SaveSettings(settingsFile = dir.File("rows.ini"), error)) << error;
  }
  std::string design;
  std::string settingsFile;
};

TEST(CliTest, PrintCodedMapWritesOnePdfPagePerRowGroup) {
  TempDir dir;
  const PrintFixture f(dir);
  const std::string out = dir.File("map.pdf");
  // Rows 2 to 4, one per page; no page follows the last group.
  const CliRun run = Cli("print coded-map '" + f.design + "' -o '" + out + "' --rows 2-4 --knots 2-5 --settings '" +
                             f.settingsFile + "'", dir);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, out + ": 3 pages\n");
  // Counted from the file as well as read from the message, so a wrong page count in the report
  // cannot hide.
  EXPECT_EQ(PdfPages(out), 3);

  // The user's own settings (none written yet: groups of 20) put the whole design on one page.
  const CliRun whole = Cli("print coded-map '" + f.design + "' -o '" + out + "'", dir);
  ASSERT_EQ(whole.status, 0) << whole.output;
  // The same path held three pages a moment ago, so a count of 1 also shows that the second run
  // replaced the file. Five rows are fewer than one group of 20.
  EXPECT_EQ(PdfPages(out), 1);

  const CliRun picture = Cli("print picture '" + f.design + "' -o '" + dir.File("picture.pdf") + "'", dir);
  ASSERT_EQ(picture.status, 0) << picture.output;
  EXPECT_EQ(PdfPages(dir.File("picture.pdf")), 1);
}

// The same job gives the same bytes: the creation date is the one SOURCE_DATE_EPOCH names,
// and the pieces of every mixed Persian and number text are written in one order, whatever
// order Qt's hashing (seeded afresh by every run, or fixed to 0) hands them over in.
TEST(CliTest, TheSameJobWritesTheSamePdf) {
  TempDir dir;
  const PrintFixture f(dir);
  std::vector<std::string> pdfs;
  // Runs 0, 2 and 3 leave Qt to pick its hash seed, and run 1 fixes it at 0. Several free seeds
  // make it more likely that text depending on hash order shows up as a difference.
  for (const char* seed : {"", "QT_HASH_SEED=0", "", ""}) {
    const std::string out = dir.File("map" + std::to_string(pdfs.size()) + ".pdf");
    // CliUnder puts the given words in front of the tool's command, so env sets both variables for
    // this one run and the test process keeps its own environment.
    const CliRun run = CliUnder(std::string("env SOURCE_DATE_EPOCH=1700000000 ") + seed,
                                "print coded-map '" + f.design + "' -o '" + out +
                                    "' --settings '" + f.settingsFile + "'",
                                dir);
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream in(out, std::ios::binary);
    pdfs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Empty or stub files would be equal to one another too, so the first PDF must have real content
  // before the comparison means anything.
  ASSERT_GT(pdfs[0].size(), 1000u);
  // The expected digits are SOURCE_DATE_EPOCH's seconds written as a UTC time. The search text
  // stops before the time zone part.
  EXPECT_NE(pdfs[0].find("/CreationDate (D:20231114221320"), std::string::npos);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary files in full on a
  // mismatch. The run number in the message tells which seed differed.
  for (size_t i = 1; i < pdfs.size(); ++i) EXPECT_TRUE(pdfs[i] == pdfs[0]) << "run " << i;
}

// What a shell command prints on standard output.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  // Output is taken in pieces of up to 4096 bytes and appended by length, so zero bytes survive.
  // fread returning 0 ends the loop.
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

// The sheet of every page and the box of every word on it, in points, as pdftotext reads them.
struct PdfWords {
  std::vector<std::array<double, 2>> sheets;  // width, height
  std::vector<std::array<double, 4>> words;   // xMin, yMin, xMax, yMax
};
// Reads the PDF through an outside program, so the page sizes and text positions are those another
// reader sees, not what the tool reports.
PdfWords ReadWords(const std::string& pdf) {
  PdfWords out;
  // Error messages are discarded. If pdftotext is absent or cannot read the file, both lists come
  // back empty, so callers check for that before they loop over them.
  const std::string xml = Output("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
  // Tries both patterns at each '<'. The number of values sscanf filled tells the tags apart: 2
  // for a page, 4 for a word, and fewer for any other tag. For example, <page width="595.28"
  // height="841.89"> adds the sheet {595.28, 841.89}.
  for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    double a = 0, b = 0, c = 0, d = 0;
    if (std::sscanf(xml.c_str() + at, "<page width=\"%lf\" height=\"%lf\"", &a, &b) == 2)
      out.sheets.push_back({a, b});
    else if (std::sscanf(xml.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"",
                         &a, &b, &c, &d) == 4)
      out.words.push_back({a, b, c, d});
  }
  return out;
}

TEST(CliTest, PrintEveryMapAndReportKind) {
  TempDir dir;
  const PrintFixture f(dir);
  CarpetSettings settings;
  settings.SetSizeWithPaper = 0;  // real knot size: six knots fit one page
  settings.ShowNumbers = 1;
  std::string error;
  ASSERT_TRUE(settings.SaveSettings(dir.File("maps.ini"), error)) << error;
  // These kinds should each fit the small design on a single A5 sheet, which also exercises the
  // singular "1 page" in the report.
  for (const char* kind :
       {"checkered", "traditional", "colour-card", "palette-report", "brief-report"}) {
    const std::string out = dir.File(std::string(kind) + ".pdf");
    const CliRun run = Cli(std::string("print ") + kind + " '" + f.design + "' -o '" + out +
                               "' --settings '" + dir.File("maps.ini") + "' --paper A5",
                           dir);
    ASSERT_EQ(run.status, 0) << kind << ": " << run.output;
    EXPECT_EQ(run.output, out + ": 1 page\n") << kind;
    EXPECT_EQ(PdfPages(out), 1) << kind;
    // A second count through pdftotext shows that the file opens in a PDF reader and does not
    // merely contain the text PdfPages looks for.
    EXPECT_EQ(ReadWords(out).sheets.size(), 1u) << kind;
  }
  // An unknown kind is answered with the list of valid ones, so the user can correct the command
  // from the message alone.
  const CliRun unknown = Cli("print weave '" + f.design + "' -o '" + dir.File("x.pdf") + "'", dir);
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.output.find("print kinds are coded-map, checkered, traditional"),
            std::string::npos)
      << unknown.output;
  // --rows is refused for the checkered map rather than ignored, since a silently complete print
  // would look like the part that was asked for.
  const CliRun rows =
      Cli("print checkered '" + f.design + "' -o '" + dir.File("x.pdf") + "' --rows 1-2", dir);
  EXPECT_EQ(rows.status, 1);
  // The unknown kind above named the same output, so this covers both refusals.
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.pdf")));
}

TEST(CliTest, StatsGivesThePaletteReportsFigures) {
  TempDir dir;
  const std::string card = WriteCard(dir);  // two knots of each of six colours
  const CliRun json = Cli("stats --json --carpets 3 '" + card + "'", dir);
  ASSERT_EQ(json.status, 0) << json.output;
  // Three carpets: 6 knots of 40 mm and 0.0084 g, one skein of 1000 mm, one dye lot.
  EXPECT_NE(json.output.find("{\"code\": 1, \"name\": \"لاکی\", \"kind\": 0, \"knots\": 6, "
                             "\"lengthMm\": 240, \"grams\": 0.050400, \"weight\": 1, "
                             "\"skeins\": [1, 0, 0], \"lots\": 1}"),
            std::string::npos)
      << json.output;
  // Kind 1 (colour 2): 6 knots of its own yarn.
  EXPECT_NE(json.output.find("{\"kind\": 1, "), std::string::npos);
  // Six lots are one for each colour. The price is the same for one carpet further down, where
  // colour 1 also needs one lot, so tripling 2 knots to 6 does not raise it.
  EXPECT_NE(json.output.find("\"lots\": 6,\n  \"dyeingPrice\": 240000"), std::string::npos)
      << json.output;
  const CliRun text = Cli("stats '" + card + "'", dir);
  ASSERT_EQ(text.status, 0) << text.output;
  // One carpet this time: 2 knots of 40 mm are 80 mm. The text form joins the three skein counts
  // with slashes.
  EXPECT_NE(text.output.find("1\t0\t2\t80\t1\t1/0/0\t1\tلاکی"), std::string::npos) << text.output;
  // The slash here groups thousands: 240/000 is the 240000 of the JSON form.
  EXPECT_NE(text.output.find("dyeing price: 240/000"), std::string::npos) << text.output;
  // Zero, a word and a missing value are three different ways to get the count wrong, and each
  // must end in the tool's own message and status 1.
  for (const char* bad : {"--carpets 0", "--carpets x", "--carpets"}) {
    const CliRun refused = Cli(std::string("stats '") + card + "' " + bad, dir);
    EXPECT_EQ(refused.status, 1) << bad;
    EXPECT_NE(refused.output.find("nilgo-cli: "), std::string::npos) << bad;
  }
}

TEST(CliTest, PrintLaysPagesOutOnThePaperAskedForWithinItsMargins) {
  TempDir dir;
  const PrintFixture f(dir);
  const std::string out = dir.File("paper.pdf");
  // 5 mm is 5 * 72 / 25.4 = 14.17 points, the unit pdftotext uses.
  constexpr double kMinimumMargin = 5 * 72 / 25.4;  // 5 mm in points
  // The sizes are as the page is turned. A5 is 148 x 210 mm, or 419.53 x 595.28 points, so with
  // --landscape the larger number is the width. The lower-case a5 shows that the case of the name
  // does not matter.
  const struct {
    std::string options;
    double width, height;  // points
  } cases[] = {
      {"", 595.28, 841.89},                       // A4 portrait unless asked otherwise
      {"--paper A3", 841.89, 1190.55},
      {"--paper a5 --landscape", 595.28, 419.53},
      {"--paper Letter --landscape", 792, 612},
      {"--paper Legal", 612, 1008},
  };
  for (const auto& c : cases) {
    const CliRun run = Cli("print coded-map '" + f.design + "' -o '" + out + "' " + c.options, dir);
    ASSERT_EQ(run.status, 0) << c.options << ": " << run.output;
    const PdfWords pdf = ReadWords(out);
    // With no sheets or hardly any words, the loops below would pass without checking anything,
    // for instance when pdftotext gave no output.
    ASSERT_FALSE(pdf.sheets.empty()) << c.options;
    ASSERT_GT(pdf.words.size(), 10u) << c.options;
    for (const auto& sheet : pdf.sheets) {
      // Half a point of tolerance allows for rounding of the paper size but is far less than the
      // difference between the sizes listed.
      EXPECT_NEAR(sheet[0], c.width, 0.5) << c.options;
      EXPECT_NEAR(sheet[1], c.height, 0.5) << c.options;
    }
    // A word box holds left, top, right and bottom, measured from the top left corner. Left and
    // top are held against the margin itself, right and bottom against the sheet size less the
    // margin.
    for (const auto& w : pdf.words) {
      EXPECT_GE(w[0], kMinimumMargin) << c.options;
      EXPECT_GE(w[1], kMinimumMargin) << c.options;
      EXPECT_LE(w[2], c.width - kMinimumMargin) << c.options;
      EXPECT_LE(w[3], c.height - kMinimumMargin) << c.options;
    }
  }
  // A paper the tool does not know is an error that names the option, not a quiet return to A4.
  const CliRun bad = Cli("print coded-map '" + f.design + "' -o '" + out + "' --paper B5", dir);
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.output.find("--paper"), std::string::npos) << bad.output;
}

TEST(CliTest, PrintRefusesColoursOutOfNumberingAndRangesOutOfBounds) {
  TempDir dir;
  const PrintFixture f(dir);
  const std::string out = dir.File("never.pdf");
  const CliRun rows = Cli("print coded-map '" + f.design + "' -o '" + out + "' --rows 0-3", dir);
  EXPECT_NE(rows.status, 0);
  // The message gives the limits of the number at fault. In 0-3 the first row is wrong, and a
  // first row may be 1 to 5 in this five-row design.
  EXPECT_NE(rows.output.find(FormatText(kRangeBoundsMessage, "", 1, 5)), std::string::npos) << rows.output;
  const CliRun knots = Cli("print coded-map '" + f.design + "' -o '" + out + "' --knots 4-3", dir);
  // In 4-3 the first knot is valid and the last is at fault. It may not come before the first, so
  // the limits are 4 to 6, not 1 to 6.
  EXPECT_NE(knots.output.find(FormatText(kRangeBoundsMessage, "", 4, 6)), std::string::npos) << knots.output;

  // A card with an empty first slot: its list starts with colour 2, so the numbering is off.
  auto doc = std::make_unique<CDemoDoc>();
  auto image = std::make_unique<DesignImage>();
  image->Create(4, 2, 8);
  // Slot 0 is left alone and the colours go into slots 1 and 2, which are colours 2 and 3 when
  // counted from 1.
  image->SetPaletteColorValue(1, MakeColor(200, 10, 10));
  image->SetPaletteColorValue(2, MakeColor(10, 200, 10));
  // Both rows become 1 2 1 2. No knot uses index 0, so nothing brings colour 1 back into the list.
  for (int x = 0; x < 4; ++x) image->RawRow(0)[x] = image->RawRow(1)[x] = uint8_t(1 + x % 2);
  doc->SetBackground(std::move(image));
  SilentPrompt prompt;
  CarpetSettings settings;
  ASSERT_TRUE(SaveDesignFile(*doc, dir.File("gap.bmp"), settings, prompt));
  // Printing has to stop here, because the map shows colours by number and this card's numbers do
  // not run from 1.
  const CliRun gap = Cli("print coded-map '" + dir.File("gap.bmp") + "' -o '" + out + "'", dir);
  EXPECT_NE(gap.status, 0);
  EXPECT_NE(gap.output.find(kColorNumberingMessage), std::string::npos) << gap.output;

  // In order: no output file, an unknown kind, a row range for the picture kind, a range without a
  // dash, a settings file that does not exist, and an output folder that does not exist.
  const std::string cases[] = {
      "print coded-map '" + f.design + "'",
      "print chart '" + f.design + "' -o '" + out + "'",
      "print picture '" + f.design + "' -o '" + out + "' --rows 1-2",
      "print coded-map '" + f.design + "' -o '" + out + "' --rows 3",
      "print coded-map '" + f.design + "' -o '" + out + "' --settings '" + dir.File("none.ini") + "'",
      "print coded-map '" + f.design + "' -o '" + dir.File("no/such/folder/map.pdf") + "'",
  };
  for (const std::string& args : cases) {
    const CliRun run = Cli(args, dir);
    EXPECT_NE(run.status, 0) << args;
    EXPECT_FALSE(run.output.empty()) << args;
  }
  // Every refused run above that names the common output is covered by this one check, including
  // the bad ranges and the misnumbered card.
  EXPECT_FALSE(std::filesystem::exists(out));
}

// A file of several frames: convert and map take the frame asked for (the first by default)
// and say how many the file holds.
TEST(CliTest, FrameChoosesOneOfSeveral) {
  TempDir dir;
  const std::string gif = std::string(NILGO_TEST_DATA) + "/three_frames.gif";
  std::vector<DesignImage> frames;
  std::string error;
  ASSERT_TRUE(LoadImageFile(gif, kTypeGif, frames, error)) << error;
  // The loops below index frames 0 to 2 directly, so the count must stop the test if it is wrong.
  ASSERT_EQ(frames.size(), 3u);
  // A card of the frames' own colours, so the map of each frame is exact.
  auto cardDoc = std::make_unique<CDemoDoc>();
  auto cardImage = std::make_unique<DesignImage>();
  cardImage->Create(3, 1, 8);
  for (int i = 0; i < 3; ++i) {
    // The mask drops the top byte and keeps the 24 colour bits, the same part that is compared at
    // the end.
    cardImage->SetPaletteColorValue(i, frames[size_t(i)].GetPixelColor(0, 0) & 0xFFFFFF);
    cardImage->RawRow(0)[i] = uint8_t(i);
  }
  cardDoc->SetBackground(std::move(cardImage));
  const std::string card = dir.File("frames_card.bmp");
  SilentPrompt silent;
  ASSERT_TRUE(SaveDesignFile(*cardDoc, card, CarpetSettings{}, silent));

  // The empty string stands for a run without --frame, which must behave like frame 1.
  for (const char* frame : {"", "2", "3"}) {
    const int n = *frame ? std::atoi(frame) : 1;
    const std::string option = *frame ? std::string(" --frame ") + frame : "";
    // The option counts frames from 1 and the vector from 0, so --frame 2 is frames[1].
    const uint32_t expected = frames[size_t(n) - 1].GetPixelColor(0, 0) & 0xFFFFFF;
    const std::string converted = dir.File("c" + std::to_string(n) + ".bmp");
    const std::string mapped = dir.File("m" + std::to_string(n) + ".bmp");
    // Both commands get the same option text, so they must agree on which frame a number means.
    // The output names carry the number, so no pass reads a file left by another.
    const CliRun runs[] = {
        Cli("convert '" + gif + "' '" + converted + "'" + option, dir),
        Cli("map '" + gif + "' --card '" + card + "' -o '" + mapped + "'" + option, dir),
    };
    for (const CliRun& run : runs) {
      ASSERT_EQ(run.status, 0) << run.output;
      EXPECT_NE(run.output.find("holds 3 frames; frame " + std::to_string(n) + " is used"),
                std::string::npos)
          << run.output;
    }
    // The top left pixel identifies the frame, since the card was made from that pixel of each
    // one. For map this also needs the nearest colour to be the exact one.
    for (const std::string& out : {converted, mapped}) {
      auto doc = Reopen(out);
      ASSERT_TRUE(doc) << out;
      EXPECT_EQ(doc->Background()->GetPixelColor(0, 0) & 0xFFFFFF, expected) << out;
    }
  }
  // One past the last frame is the nearest wrong number, where an off-by-one in the limit would
  // show.
  const CliRun beyond = Cli("convert '" + gif + "' '" + dir.File("x.bmp") + "' --frame 4", dir);
  EXPECT_NE(beyond.status, 0);
  EXPECT_NE(beyond.output.find("--frame 4 is out of range: the file holds 3 frames (1 to 3)"),
            std::string::npos)
      << beyond.output;
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.bmp")));
}

// A number out of range is refused with the range it must lie in.
TEST(CliTest, OutOfRangeNumbersNameTheirRange) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  const std::string out = dir.File("never.bmp");
  // The ranges follow from 1 to 2147483647 knots per metre, turned into each unit. Units 5 and 6
  // measure knot size, so the scale turns over: unit 6 is 1000 / value, and 1000 gives 1 while
  // 4.65661e-07 gives the maximum. Unit 0 is value / 0.07, so its lowest value is 0.07. Unit 3 is
  // knots per metre as it stands.
  const std::pair<std::string, std::string> cases[] = {
      {"--density 1e-9 --unit 6",
       "--density 1e-09 is out of range for unit 6: give a value from 4.65661e-07 to 1000 "
       "(1 to 2147483647 knots per metre)"},
      {"--density 1e12 --unit 3", "give a value from 1 to 2.14748e+09"},
      {"--density 0.05 --unit 0", "give a value from 0.07 to 1.50324e+08"},
      {"--density 20000 --unit 5", "give a value from 4.65661e-06 to 10000"},
      {"--knots 0x5", "--knots needs WIDTHxHEIGHT, each from 1 to 99999"},
      {"--knots 5x100000", "--knots needs WIDTHxHEIGHT, each from 1 to 99999"},
      {"--frame 0", "--frame needs a frame number from 1 up"},
  };
  for (const auto& [options, message] : cases) {
    const CliRun run = Cli("convert '" + card + "' '" + out + "' " + options, dir);
    EXPECT_NE(run.status, 0) << options;
    EXPECT_NE(run.output.find(message), std::string::npos) << options << "\n" << run.output;
    // A density of 0.05 in unit 0 is 0.05 / 0.07 = 0.71 knots per metre. Such values must be met
    // with the range and not with a remark that gives no limits.
    EXPECT_EQ(run.output.find("below one knot"), std::string::npos) << run.output;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(CliTest, FailuresWriteNothing) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  const std::string out = dir.File("never.bmp");
  // In order: a missing picture, an unknown metric, no card, a zero width, a negative density, a
  // missing source, an output type convert does not write, a command without its file, and an
  // unknown command.
  const std::string cases[] = {
      "map '" + dir.File("missing.png") + "' --card '" + card + "' -o '" + out + "'",
      "map '" + card + "' --card '" + card + "' --metric loud -o '" + out + "'",
      "map '" + card + "' -o '" + out + "'",
      "convert '" + card + "' '" + out + "' --knots 0x5",
      "convert '" + card + "' '" + out + "' --density -3",
      "convert '" + dir.File("missing.bmp") + "' '" + out + "'",
      "convert '" + card + "' '" + dir.File("never.nk") + "'",
      "info",
      "frobnicate",
  };
  for (const std::string& args : cases) {
    const CliRun run = Cli(args, dir);
    EXPECT_NE(run.status, 0) << args;
    EXPECT_FALSE(run.output.empty()) << args;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
  // The companion is checked too, since a failed run could leave settings with no design beside
  // them.
  EXPECT_FALSE(std::filesystem::exists(out + ".ini"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("never.nk")));
}




// Address sanitizer reserves terabytes of address space, so a limit on it proves nothing there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature. The test is nested because a preprocessor
// without __has_feature cannot parse the call, even behind a defined() check on the same line.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
// Reached when the compiler offers neither way of telling, which is taken as no sanitizer.
constexpr bool kAddressSanitizer = false;
#endif

// Sizes no memory can hold end with a message and exit 1, under a 1 GB address-space limit:
// refused before allocating where the numbers show it, caught where memory runs out.
TEST(CliTest, RunsThatCannotGetTheirMemoryEndWithAMessage) {
  if (kAddressSanitizer) GTEST_SKIP() << "address-space limits do not apply under ASan";
  TempDir dir;
  const std::string card = WriteCard(dir);
  const std::string out = dir.File("never.bmp");
  // The name says what the header claims. The tool must weigh that claim against the size of the
  // file before it reserves memory for the pixels.
  const std::string jpeg = std::string(NILGO_TEST_DATA) + "/progressive_claims_16384.jpg";
  struct Case {
    std::string args;
    const char* message;
  };
  // The first two sizes are about 10.0 and 3.0 thousand million knots and are refused by the
  // numbers alone. 40000 x 40000 is 1.6 thousand million: it passes that check but, at one byte a
  // knot, is more than the limit allows, so it tests the path where an allocation fails.
  const Case cases[] = {
      {"convert '" + card + "' '" + out + "' --knots 99999x99999", "image too large"},
      {"convert '" + card + "' '" + out + "' --knots 99999x30000", "image too large"},
      {"convert '" + card + "' '" + out + "' --knots 40000x40000", "not enough memory"},
      {"convert '" + jpeg + "' '" + out + "'", "JPEG image is too large for its file"},
      {"map '" + jpeg + "' --card '" + card + "' -o '" + out + "'",
       "JPEG image is too large for its file"},
  };
  for (const Case& c : cases) {
    // prlimit sets the limit for the tool alone; the test process keeps its memory. Status 1 means
    // an orderly end, whereas an uncaught failure would end in a signal.
    const CliRun run = CliUnder("prlimit --as=1000000000", c.args, dir);
    EXPECT_EQ(run.status, 1) << c.args << "\n" << run.output;
    EXPECT_TRUE(Has(run.output, c.message)) << c.args << "\n" << run.output;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

// A file-size limit (ulimit -f) fails the write with a message naming the user's file; the
// tool is not ended by the signal and leaves no temporary file.
TEST(CliTest, AFileSizeLimitFailsTheSaveWithAMessage) {
  TempDir dir;
  // Written before the limit is in force, so the card itself is complete.
  const std::string card = WriteCard(dir);
  const std::string out = dir.File("big.bmp");
  // 100 x 100 knots at one byte each are 10000 bytes of pixels, so the write is bound to pass 4000
  // bytes part way through.
  const CliRun run =
      CliUnder("prlimit --fsize=4000", "convert '" + card + "' '" + out + "' --knots 100x100", dir);
  // By default the signal for passing the limit ends the process. Status 1 with the system's "File
  // too large" text shows that the write returned an error instead.
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(Has(run.output, "Cannot write file " + out + ": File too large")) << run.output;
  EXPECT_FALSE(Has(run.output, ".tmp")) << run.output;
  // The entry "data" is no part of this check and is taken out; erase does nothing if it is
  // absent. What remains must be the card and its companion, with no part-written design.
  std::set<std::string> names = Names(dir.Path());
  names.erase("data");
  EXPECT_EQ(names, (std::set<std::string>{"card.bmp", "card.bmp.ini"}));
}

// A pipe or a device named as a design is refused at once instead of waiting for a writer.
TEST(CliTest, OnlyRegularFilesAreRead) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  // Nothing ever writes to this pipe, so opening it in the ordinary way for reading would block
  // for good.
  ASSERT_EQ(mkfifo(dir.File("fifo.bmp").c_str(), 0600), 0);
  // The pipe takes each place where a design or picture can be read: info's file, convert's
  // source, map's picture and map's card.
  const std::string cases[] = {
      "info '" + dir.File("fifo.bmp") + "'",
      "convert '" + dir.File("fifo.bmp") + "' '" + dir.File("out.bmp") + "'",
      "map '" + dir.File("fifo.bmp") + "' --card '" + card + "' -o '" + dir.File("out.bmp") + "'",
      "map '" + card + "' --card '" + dir.File("fifo.bmp") + "' -o '" + dir.File("out.bmp") + "'",
  };
  for (const std::string& args : cases) {
    // timeout turns a hang into status 124, so a tool that waits fails the check for status 1
    // instead of stopping the whole test run.
    const CliRun run = CliUnder("timeout 20", args, dir);
    EXPECT_EQ(run.status, 1) << args << "\n" << run.output;
    EXPECT_TRUE(Has(run.output, "fifo.bmp: not a regular file")) << args << "\n" << run.output;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.bmp")));
}

// After "--" a name that begins with "-" is a file, not an option.
TEST(CliTest, DoubleDashEndsTheOptions) {
  TempDir dir;
  WriteCard(dir);
  // The tool has to run inside the folder, because a name begins with "-" only when it is
  // relative; a full path begins with "/".
  const std::string here = "cd '" + dir.Folder() + "' &&";
  const CliRun refused = CliUnder(here, "convert card.bmp -x.bmp", dir);
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(Has(refused.output, "unknown option -x.bmp")) << refused.output;
  // Options must come before "--": here --knots is still read as one, while both names after it
  // are taken as files.
  const CliRun run = CliUnder(here, "convert --knots 3x1 -- card.bmp -x.bmp", dir);
  ASSERT_EQ(run.status, 0) << run.output;
  auto doc = Reopen(dir.File("-x.bmp"));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->Background()->GetWidth(), 3);
  EXPECT_EQ(doc->Background()->ColorName(0), u"لاکی");
  // The same rule holds for a command that only reads.
  const CliRun info = CliUnder(here, "info -- -x.bmp", dir);
  EXPECT_EQ(info.status, 0) << info.output;
}

// One line of an strace log: the system call's name, or empty for any other line.
std::string SyscallOf(const std::string& line) {
  // strace pads the process id to a fixed width, so one or more spaces follow it.
  const size_t space = line.find(' ');
  // For example, "1234  openat(AT_FDCWD, ..." gives "openat": the text between the spaces after
  // the process id and the first bracket.
  if (space == std::string::npos) return {};
  const size_t at = line.find_first_not_of(' ', space);
  if (at == std::string::npos) return {};
  const size_t open = line.find('(', at);
  // Lines on signals and process ends mostly stop here, as they have no bracket.
  if (open == std::string::npos) return {};
  const std::string name = line.substr(at, open - at);
  // A call interrupted by another thread is logged twice, the second time as "<... read resumed>".
  // The "<" makes that half fail the test for letters, so the call counts once, at its first line.
  if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
    return {};
  return name;
}

// The tool is killed at each file-system call of a save in turn (strace injects SIGKILL at the
// n-th call of one kind), over a design that already has a companion. Whatever moment the kill
// hits, the next run finds the old pair or the new pair, never the new knots with the old
// names, and the folder holds the pair alone.
TEST(CliTest, AKillAtAnyFileCallOfASaveLeavesTheOldPairOrTheNewPair) {
  // Tracing may be forbidden, as in some containers, or strace may not be installed. A trial run
  // finds out before any work is done.
  if (std::system("strace -f -o /dev/null true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace cannot trace here";
  TempDir dir;
  const std::string card = WriteCard(dir);  // the new pair comes from it: 12 x 4, "لاکی"
  // The pair gets a folder of its own, so its path marks the save in the trace and any leftover
  // file stands out in the listing.
  std::filesystem::create_directory(dir.File("out"));
  const std::string out = dir.File("out/rug.bmp");
  std::vector<uint8_t> oldDesign, oldCompanion;
  {
    auto doc = std::make_unique<CDemoDoc>();
    auto image = std::make_unique<DesignImage>();
    // The old design is 3 knots wide and the new one 12, so the width alone tells which set of
    // knots a later run found.
    image->Create(3, 1, 8);
    for (int i = 0; i < 3; ++i) {
      image->SetPaletteColorValue(i, MakeColor(40 * i, 90, 200));
      image->RawRow(0)[i] = uint8_t(i);
    }
    // This name and yarn kind 4 live in the companion file and differ from the card's, so knots of
    // one pair with names of the other can be detected.
    image->SetColorName(0, u"کهنه");
    image->SetColorMaterial(0, 4);
    doc->SetBackground(std::move(image));
    SilentPrompt prompt;
    ASSERT_TRUE(SaveDesignFile(*doc, out, CarpetSettings(), prompt));
    std::string error;
    ASSERT_TRUE(ReadFileBytes(out, oldDesign, error));
    ASSERT_TRUE(ReadFileBytes(out + ".ini", oldCompanion, error));
  }
  // Each kill must start from the same state. The folder is emptied first, so leftovers of one
  // killed run cannot affect the next. A failed ASSERT here leaves the lambda, not the test.
  auto restoreOldPair = [&] {
    for (const std::string& name : Names(dir.File("out")))
      std::filesystem::remove(dir.File("out/" + name));
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(out, oldDesign, error));
    ASSERT_TRUE(WriteFileAtomically(out + ".ini", oldCompanion, error));
  };
  // The traced run and the killed runs share this one command, so that the n-th call of a kind is
  // the same step of the save in each.
  const std::string convert = "convert '" + card + "' '" + out + "' --knots 12x4";

  // Which calls belong to the save: every call from the first one that touches its folder.
  const std::string log = dir.File("trace.log");
  // The trace takes calls on paths and on open files, so the writes and closes of a save are in it
  // as well as the opens and renames. The old pair is in place, so this is a save over existing
  // files.
  const CliRun traced =
      CliUnder("strace -f -qq -e trace=%file,%desc -o '" + log + "'", convert, dir);
  ASSERT_EQ(traced.status, 0) << traced.output;
  // total counts the calls of each kind over the whole run, and before holds those counts as they
  // stood when the save began.
  std::map<std::string, int> before, total;
  bool inSave = false;
  {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
      const std::string name = SyscallOf(line);
      if (name.empty() || name == "execve") continue;  // its arguments name the folder too
      // The copy is made before the current call is counted, so the first call that touches the
      // folder belongs to the save and is itself killed.
      if (!inSave && Has(line, dir.File("out"))) {
        inSave = true;
        before = total;
      }
      ++total[name];
    }
  }
  ASSERT_TRUE(inSave);
  // Without a rename in the trace, the files would not be put in place in one step, and the kills
  // below would not test what they are meant to.
  ASSERT_TRUE(total.count("rename") || total.count("renameat") || total.count("renameat2"));

  int runs = 0, killed = 0, oldPairs = 0, newPairs = 0;
  for (const auto& [name, count] : total) {
    // strace counts calls from the start of the run, so n does too. With 7 openat calls before the
    // save and 10 in all, n takes 8, 9 and 10. A kind first seen during the save starts at 1, as
    // before[name] is then 0.
    for (int n = before[name] + 1; n <= count; ++n) {
      restoreOldPair();
      // The trace is limited to the one kind of call, and the signal is sent at its n-th use.
      const std::string inject = "strace -f -qq -o /dev/null -e trace=" + name + " -e inject=" +
                                 name + ":signal=KILL:when=" + std::to_string(n);
      const CliRun run = CliUnder(inject, convert, dir);
      ++runs;
      // A run can also end normally if it makes fewer such calls than the traced one did. It still
      // has to leave a sound pair, so it is checked like the others.
      killed += run.status != 0;
      // This is the next run after the kill, so whatever an interrupted save leaves to be finished
      // or undone has to be settled by the time it reports.
      const CliRun info = Cli("info --json '" + out + "'", dir);
      ASSERT_EQ(info.status, 0) << name << " " << n << "\n" << info.output;
      const bool isOld = Has(info.output, "\"width\": 3,");
      const bool isNew = Has(info.output, "\"width\": 12,");
      ASSERT_TRUE(isOld || isNew) << info.output;
      // The names must match the knots in both directions: old width with the old name and kind,
      // new width with the card's name and kinds.
      if (isOld) {
        EXPECT_TRUE(Has(info.output, "\"name\": \"کهنه\", \"yarnKind\": 4"))
            << name << " " << n << "\n" << info.output;
      } else {
        EXPECT_TRUE(Has(info.output, "\"name\": \"لاکی\", \"yarnKind\": 0"))
            << name << " " << n << "\n" << info.output;
        EXPECT_TRUE(Has(info.output, "\"yarnKind\": 1"));
      }
      oldPairs += isOld;
      newPairs += isNew;
      // The folder is listed after info has run, so it shows the state the next run leaves behind,
      // not the one at the moment of the kill.
      EXPECT_EQ(Names(dir.File("out")), (std::set<std::string>{"rug.bmp", "rug.bmp.ini"}))
          << name << " " << n;
    }
  }
  std::cout << runs << " runs, " << killed << " killed, " << oldPairs << " old pairs, "
            << newPairs << " new pairs\n";
  // If the signal were not sent, every run would save normally and the checks above would still
  // pass. Enough kills, and both outcomes seen at least once, show that the test did its work.
  EXPECT_GT(killed, 10);
  EXPECT_GT(oldPairs, 0);
  EXPECT_GT(newPairs, 0);
}

TEST(CliTest, SpeakListsAndWritesTheReadingOfRows) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  const CliRun list =
      Cli("speak '" + card + "' --rows 2-2 --list --find 100 --tie 10 --change 50", dir);
  ASSERT_EQ(list.status, 0) << list.output;
  // The row, then each of its six colours with its one-knot run; waits from the announcement's
  // start.
  std::string expected = "clip 0228\nclip 0002\n";
  // Colour c lies on knot c, so the same number is read twice, for the colour and for the knot. 50
  // is the wait for changing colour; 110 is 100 to find the place and 10 to tie one knot.
  for (int c = 1; c <= 6; ++c)
    expected += "clip 0229\nclip 000" + std::to_string(c) + "\nwait 50\nclip 000" +
                std::to_string(c) + "\nwait 110\n";
  EXPECT_EQ(list.output, expected);

  // A library of two clips (0228 and 0001), each 100 ms: the rest is skipped and named.
  const std::string lib = dir.Folder() + "SND1";
  std::filesystem::create_directories(lib);
  for (const char* name : {"/0228.wav", "/0001.wav"}) {
    SF_INFO info{};
    // At 10000 samples a second, 1 ms is 10 frames, so the 1000 samples written below last 100 ms.
    info.samplerate = 10000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open((lib + name).c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    std::vector<short> tone(1000, 5000);
    sf_writef_short(f, tone.data(), 1000);
    sf_close(f);
  }
  const std::string out = dir.File("row1.wav");
  const CliRun wav = Cli("speak '" + card + "' --rows 1-1 -o '" + out + "' --clips '" + lib +
                             "' --find 100 --tie 10 --change 50",
                         dir);
  ASSERT_EQ(wav.status, 0) << wav.output;
  // A missing clip is reported by its full path and does not fail the run. It takes no time in the
  // recording.
  EXPECT_NE(wav.output.find("skipped: " + lib + "/0229.wav"), std::string::npos) << wav.output;
  // sf_open fills this from the header, so the file can be closed before the length is checked:
  // 1210 ms at 10 frames each, 12100 frames.
  SF_INFO info{};
  SNDFILE* f = sf_open(out.c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  sf_close(f);
  // 228 and 1 (the row) 200 ms; colour 1: 229 missing, 1 = 100 ms, wait 50 already spent;
  // run 1: 100 ms of 110, then 10 ms of silence; colours 2..6: silence of 50 and 110 ms.
  EXPECT_EQ(info.frames, 10 * (200 + 100 + 110 + 5 * (50 + 110)));
  // The recording takes over the rate of the clips; the frame count above depends on it.
  EXPECT_EQ(info.samplerate, 10000);

  // In order: rows beyond the two of the card, a range that runs backwards, an output type that is
  // not written, and neither --list nor an output file.
  for (const std::string& args : {"speak '" + card + "' --rows 3-4 --list",
                                  "speak '" + card + "' --rows 2-1 -o '" + dir.File("x.wav") + "'",
                                  "speak '" + card + "' -o '" + dir.File("x.mp3") + "'",
                                  "speak '" + card + "'"}) {
    const CliRun bad = Cli(args, dir);
    EXPECT_NE(bad.status, 0) << args;
    EXPECT_FALSE(bad.output.empty()) << args;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.wav")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.mp3")));
}

TEST(CliTest, ExportPriorityWritesTheCodedMapNotation) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  const std::string out = dir.File("output.txt");
  const CliRun run = Cli("export priority '" + card + "' -o '" + out + "'", dir);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(Has(run.output, "2 rows of 6 knots in 6 colours")) << run.output;
  std::ifstream in(out, std::ios::binary);
  // Each colour is a line of its number and its knot, after a "*" line with the row number. The
  // line break comes before each line, so the file begins with one and ends without one.
  const std::string row = "\r\n/1 1\r\n/2 2\r\n/3 3\r\n/4 4\r\n/5 5\r\n/6 6";
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "\r\n*1" + row + "\r\n*2" + row);

  // In order: no output file, a missing design, a missing output folder, an unknown export, and no
  // arguments at all.
  for (const std::string& args : {"export priority '" + card + "'",
                                  "export priority '" + dir.File("missing.bmp") + "' -o '" + dir.File("x.txt") + "'",
                                  "export priority '" + card + "' -o '" + dir.File("no/x.txt") + "'",
                                  "export loud '" + card + "' -o '" + dir.File("x.txt") + "'",
                                  std::string("export")}) {
    const CliRun bad = Cli(args, dir);
    EXPECT_NE(bad.status, 0) << args;
    EXPECT_FALSE(bad.output.empty()) << args;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.txt")));
}

TEST(CliTest, ImportCodedBuildsTheDesignTheExportWrote) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  const std::string text = dir.File("map.txt");
  ASSERT_EQ(Cli("export priority '" + card + "' -o '" + text + "'", dir).status, 0);
  const std::string back = dir.File("back.bmp");
  const CliRun run = Cli("import-coded '" + text + "' --card '" + card + "' -o '" + back + "'", dir);
  ASSERT_EQ(run.status, 0) << run.output;
  auto original = Reopen(card), read = Reopen(back);
  ASSERT_TRUE(original && read);
  // The text holds colour numbers and knots but no colours or names. Those come from the card,
  // which the next two checks cover.
  EXPECT_EQ(read->Background()->RawPixels(), original->Background()->RawPixels());
  EXPECT_EQ(read->Background()->GetPaletteColorValue(5), original->Background()->GetPaletteColorValue(5));
  EXPECT_EQ(read->Background()->ColorName(0), u"لاکی");

  // Another size, and the faults a text can hold, each with its line and column.
  { std::ofstream(dir.File("wide.txt")) << "*1\n/3 9\n"; }
  // The stream that wrote the text was a temporary, closed at the end of its statement, so the
  // file is complete when the tool reads it.
  const CliRun wide = Cli("import-coded '" + dir.File("wide.txt") + "' --card '" + card + "' --knots 9x1 -o '" +
                              dir.File("wide.bmp") + "'", dir);
  ASSERT_EQ(wide.status, 0) << wide.output;
  // "/3 9" counts from 1: colour 3 on knot 9 is palette index 2 at x = 8. The text uses plain line
  // feeds, where the export writes carriage returns too, and both are read.
  EXPECT_EQ(Reopen(dir.File("wide.bmp"))->Background()->GetPixelIndex(8, 0), 2);

  { std::ofstream(dir.File("bad.txt")) << "*1\n/2 1\n*2\n/31 2\n"; }
  const std::string never = dir.File("never.bmp");
  const CliRun bad = Cli("import-coded '" + dir.File("bad.txt") + "' --card '" + card + "' -o '" + never + "'", dir);
  EXPECT_NE(bad.status, 0);
  // The fault is in "/31 2", the fourth line, and is found at its first character. The card has
  // six colours.
  EXPECT_TRUE(Has(bad.output, "line 4, column 1: colour 31 not on the card")) << bad.output;
  // In order: no card, a missing text file, and a size of three rows for a text that has two.
  for (const std::string& args : {"import-coded '" + text + "' -o '" + never + "'",
                                  "import-coded '" + dir.File("missing.txt") + "' --card '" + card + "' -o '" + never + "'",
                                  "import-coded '" + text + "' --card '" + card + "' --knots 6x3 -o '" + never + "'"}) {
    const CliRun fails = Cli(args, dir);
    EXPECT_NE(fails.status, 0) << args;
    EXPECT_FALSE(fails.output.empty()) << args;
  }
  EXPECT_FALSE(std::filesystem::exists(never));
}


TEST(CliDevice, PlanFileReadsBackToTheDesign) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  const CliRun plan = Cli("device plan '" + card + "' -o '" + dir.File("Card plan.bmp") + "'", dir);
  ASSERT_EQ(plan.status, 0) << plan.output;
  EXPECT_NE(plan.output.find("carpet identifier "), std::string::npos) << plan.output;
  EXPECT_NE(plan.output.find(", plan PLN0"), std::string::npos) << plan.output;
  // The plan is read back without naming the card, so knots, palette and carpet name all have to
  // come from the plan file.
  const CliRun read = Cli("device read-plan '" + dir.File("Card plan.bmp") + "' -o '" + dir.File("back.bmp") + "'", dir);
  ASSERT_EQ(read.status, 0) << read.output;
  const auto original = Reopen(card), back = Reopen(dir.File("back.bmp"));
  ASSERT_TRUE(original && back);
  const DesignImage &a = *original->Background(), &b = *back->Background();
  ASSERT_EQ(a.GetWidth(), b.GetWidth());
  ASSERT_EQ(a.GetHeight(), b.GetHeight());
  for (int y = 0; y < a.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth(); ++x) EXPECT_EQ(a.GetPixelIndex(x, y), b.GetPixelIndex(x, y));
  // The whole palette is compared, not just the six colours in use, so a slot lost or altered on
  // the way is noticed.
  for (int i = 0; i < kPaletteSize; ++i) EXPECT_EQ(a.GetPaletteColor(i), b.GetPaletteColor(i)) << i;
  EXPECT_EQ(back->carpetName, "کارت");
  // The plan is no picture to open as a design's knots: the reader refuses a plain bitmap.
  const CliRun plain = Cli("device read-plan '" + card + "' -o '" + dir.File("never.bmp") + "'", dir);
  EXPECT_NE(plain.status, 0);
  EXPECT_NE(plain.output.find("Not a plan file"), std::string::npos) << plain.output;
  EXPECT_FALSE(std::filesystem::exists(dir.File("never.bmp")));
}

TEST(CliDevice, PackageHoldsPlanThumbnailAndInformation) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  // The folder is made here because the command does not create one; a missing folder is an error,
  // as AFailingCommandWritesNothing checks.
  std::filesystem::create_directories(dir.File("out"));
  const CliRun made = Cli("device package '" + card + "' --folder '" + dir.File("out") + "'", dir);
  ASSERT_EQ(made.status, 0) << made.output;
  std::vector<std::filesystem::path> packages;
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("out"))) packages.push_back(entry.path());
  ASSERT_EQ(packages.size(), 1u);
  const std::string name = packages[0].filename().string();
  EXPECT_TRUE(name.starts_with("CARD") && name.ends_with(".NKA")) << name;
  // Takes the last word of the output without its line break. For output ending in " ABCD1234" and
  // a newline, the start is one past the last space, and the length leaves out that space and the
  // newline: 8 characters.
  const std::string id = made.output.substr(made.output.rfind(' ') + 1, made.output.size() - made.output.rfind(' ') - 2);
  // The file name is the design's name in capitals, then the first four characters of the
  // identifier, while the entries inside carry the identifier in full.
  EXPECT_EQ(name, "CARD" + id.substr(0, 4) + ".NKA");
  int error = 0;
  zip_t* zip = zip_open(packages[0].c_str(), ZIP_RDONLY, &error);
  ASSERT_NE(zip, nullptr);
  // The order of the entries is checked as well as their names: plan, thumbnail, then information.
  ASSERT_EQ(zip_get_num_entries(zip, 0), 3);
  EXPECT_STREQ(zip_get_name(zip, 0, 0), (id + ".bmp").c_str());
  EXPECT_STREQ(zip_get_name(zip, 1, 0), (id + "_thumb.jpg").c_str());
  EXPECT_STREQ(zip_get_name(zip, 2, 0), (id + "_info.ini").c_str());
  // The names belong to the open archive, so it is closed after the last comparison.
  zip_close(zip);
}

TEST(CliDevice, CarpetFileAndCheckeredRows) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  const CliRun nk = Cli("device carpet-file '" + card + "' -o '" + dir.File("carpetfile.nk") + "'", dir);
  ASSERT_EQ(nk.status, 0) << nk.output;
  const std::string bytes = FileText(dir.File("carpetfile.nk"));
  EXPECT_EQ(bytes.size(), 24u + 12 + 3 * 6 + 1026);
  // The name fills a field of 16 bytes at offset 8, padded with zero bytes. The padding is built
  // by length because a string literal would be cut at its first zero.
  EXPECT_EQ(bytes.substr(8, 16), std::string("Card") + std::string(12, '\0'));

  const CliRun rows = Cli("export checkered '" + card + "' -o '" + dir.File("Excel.out") + "' --per-line 4", dir);
  ASSERT_EQ(rows.status, 0) << rows.output;
  // Rows come out from the highest number down. After four knots the line breaks, and the rest of
  // the row starts with a tab in place of the row label.
  EXPECT_EQ(FileText(dir.File("Excel.out")),
            "\r\nRow 2\t1\t2\t3\t4\t\r\n\t5\t6\t\r\nRow 1\t1\t2\t3\t4\t\r\n\t5\t6\t");
  // Zero means no limit on a line, so all six knots stay beside the row label.
  const CliRun whole = Cli("export checkered '" + card + "' -o '" + dir.File("whole.out") + "' --per-line 0", dir);
  ASSERT_EQ(whole.status, 0) << whole.output;
  EXPECT_EQ(FileText(dir.File("whole.out")), "\r\nRow 2\t1\t2\t3\t4\t5\t6\t\r\nRow 1\t1\t2\t3\t4\t5\t6\t");
}

TEST(CliDevice, AFailingCommandWritesNothing) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  const std::string photo = dir.File("photo.png");
  DesignImage picture;
  // At 24 bits a pixel there is no palette, so this picture has no colour numbers to write and the
  // commands that need a design must refuse it.
  picture.Create(3, 3, 24);
  std::string error;
  ASSERT_TRUE(SaveImageFile(photo, kTypePng, picture, {}, error));
  // The folder "missing" is not created at any point, so files below it cannot be written.
  const std::string nowhere = dir.File("missing/x");
  for (const std::string& args :
       {"device plan '" + card + "' -o '" + nowhere + ".bmp'",
        "device plan '" + photo + "' -o '" + dir.File("p.bmp") + "'",
        "device carpet-file '" + photo + "' -o '" + dir.File("p.nk") + "'",
        "device package '" + card + "' --folder '" + dir.File("missing") + "'",
        "device carpet-file '" + card + "'",
        "device tape '" + card + "' -o '" + dir.File("p.nk") + "'",
        "export checkered '" + photo + "' -o '" + dir.File("p.out") + "'",
        "export checkered '" + card + "' -o '" + nowhere + ".out'"}) {
    const CliRun run = Cli(args, dir);
    EXPECT_NE(run.status, 0) << args;
    EXPECT_FALSE(run.output.empty()) << args;
  }
  // "missing" is in the list to show that a command does not create the folder it failed to find.
  for (const char* name : {"p.bmp", "p.nk", "p.out", "missing"})
    EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
}

}  // namespace
}  // namespace nilgo

namespace nilgo {
namespace {

TEST(CliTest, FromPictureChoosesTheColoursAndTakesTheSizeAsked) {
  TempDir dir;
  const uint32_t colours[] = {MakeColor(200, 30, 30), MakeColor(20, 120, 40), MakeColor(30, 30, 160),
                              MakeColor(240, 230, 200)};
  DesignImage picture;
  picture.Create(40, 20, 24);
  // Blocks of 10 x 10 pixels, each one colour. The picture holds exactly the four colours asked
  // for, so the choice of colours can be checked exactly.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) picture.SetPixelColor(x, y, colours[(x / 10 + y / 10) % 4]);
  std::string error;
  ASSERT_TRUE(SaveImageFile(dir.File("photo.png"), kTypePng, picture, {}, error));
  // Unit 2 counts knots per centimetre: 2 is 200 knots per metre, and 10 x 5 cm at that density
  // are 20 x 10 knots. A density of 0 marks a case where it is not checked.
  const struct {
    std::string size;
    int width, height, density;
  } cases[] = {{"", 40, 20, 0}, {"--knots 20x10", 20, 10, 0}, {"--cm 10x5 --density 2 --unit 2", 20, 10, 200}};
  for (const auto& c : cases) {
    const std::string out = dir.File("design.bmp");
    const CliRun run = Cli("from-picture '" + dir.File("photo.png") + "' --colours 4 " + c.size + " -o '" + out + "'", dir);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("in 4 colours"), std::string::npos) << run.output;
    auto doc = Reopen(out);
    ASSERT_TRUE(doc);
    const DesignImage& d = *doc->Background();
    EXPECT_EQ(d.GetWidth(), c.width) << c.size;
    EXPECT_EQ(d.GetHeight(), c.height) << c.size;
    if (c.density) {
      EXPECT_EQ(d.GetXDPM(), c.density);
    }
    ASSERT_TRUE(d.IsIndexed());
    ASSERT_EQ(d.EnabledColorCount(), 4);
    // Each knot is traced back to its block in the picture. At 20 knots wide, x = 5 gives 5 * 40 /
    // 20 = 10, the second block, so halving the size must keep the block edges sharp.
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        ASSERT_EQ(d.GetPaletteColorValue(d.GetPixelIndex(x, y)) & 0xFFFFFF,
                  colours[(x * 40 / c.width / 10 + y * 20 / c.height / 10) % 4]) << c.size;
    // Without a card there are no names to take over, so a chosen colour is named by its number.
    EXPECT_EQ(d.ColorName(3), u"4");
    EXPECT_TRUE(std::filesystem::exists(out + ".ini"));
  }
}

TEST(CliTest, FromPictureKeepsTheCardAndCleansUpForTheLoom) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  DesignImage picture;
  picture.Create(64, 48, 24);
  std::mt19937 rng(9);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) picture.SetPixelColor(x, y, rng() & 0xFFFFFF);
  std::string error;
  ASSERT_TRUE(SaveImageFile(dir.File("noise.png"), kTypePng, picture, {}, error));
  const std::string out = dir.File("woven.bmp");
  // --colours is the total, card included: the six card colours stay and two more are chosen from
  // the picture. --min-run 3 asks for no run shorter than three knots in a row.
  const CliRun run = Cli("from-picture '" + dir.File("noise.png") + "' --card '" + card +
                             "' --colours 8 --min-run 3 -o '" + out + "'", dir);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("(6 from the card)"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("before the clean-up"), std::string::npos);
  EXPECT_NE(run.output.find("after the clean-up: "), std::string::npos);
  auto doc = Reopen(out);
  auto cardDoc = Reopen(card);
  ASSERT_TRUE(doc && cardDoc);
  ASSERT_EQ(doc->Background()->EnabledColorCount(), 8);
  // The card's colours keep their slots, so their numbers still mean the same yarn. The added ones
  // follow from slot 6, named "7" and "8" by their numbers.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(doc->Background()->GetPaletteColorValue(i), cardDoc->Background()->GetPaletteColorValue(i));
  EXPECT_EQ(doc->Background()->ColorName(0), u"لاکی");
  EXPECT_EQ(doc->Background()->ColorMaterial(1), 1);
  EXPECT_EQ(doc->Background()->ColorName(6), u"7");

  const CliRun stats = Cli("weaving-stats --json '" + out + "'", dir);
  ASSERT_EQ(stats.status, 0) << stats.output;
  EXPECT_NE(stats.output.find("\"loneKnots\": 0,"), std::string::npos) << stats.output;
  // Measures the runs directly from the pixels, apart from the tool's own figures. x goes one past
  // the last knot so that the run at the end of the row is checked too; the test x < 64 keeps that
  // step from reading a pixel.
  for (int y = 0; y < 48; ++y) {
    int run = 1;
    for (int x = 1; x <= 64; ++x) {
      if (x < 64 && doc->Background()->GetPixelIndex(x, y) == doc->Background()->GetPixelIndex(x - 1, y)) {
        ++run;
        continue;
      }
      ASSERT_GE(run, 3) << "row " << y << " at " << x;
      run = 1;
    }
  }
}

TEST(CliTest, WeavingStatsCountsRunsRowByRow) {
  TempDir dir;
  const std::string card = WriteCard(dir);  // two rows of the six colours side by side
  // 12 knots at 6 a day are 2.0 days. 10 changes at 288 seconds are 2880 seconds, 0.8 hours or 0.1
  // of an 8-hour day, which makes 2.1 in all.
  const CliRun text = Cli("weaving-stats '" + card + "' --knots-per-day 6 --seconds-per-change 288 --hours-per-day 8", dir);
  ASSERT_EQ(text.status, 0) << text.output;
  // Changes are counted within a row: five in each of two rows. Going from the end of one row to
  // the start of the next adds none, so there are 10 and not 11.
  EXPECT_NE(text.output.find("runs: 12 (10 colour changes), mean run 1.00 knots"), std::string::npos) << text.output;
  // Not one knot counts as lone, although every run is one knot long. Each knot here has its own
  // colour beside it in the other row.
  EXPECT_NE(text.output.find("lone knots: 0\n"), std::string::npos);
  EXPECT_NE(text.output.find("weaving time: 2.1 working days (2.0 tying"), std::string::npos) << text.output;
  EXPECT_NE(text.output.find("row\truns\tlone\tcolours\n1\t6\t0\t6\n2\t6\t0\t6\n"), std::string::npos);
  const CliRun json = Cli("weaving-stats --json '" + card + "'", dir);
  ASSERT_EQ(json.status, 0);
  EXPECT_NE(json.output.find("\"colourChanges\": 10,"), std::string::npos) << json.output;
  EXPECT_NE(json.output.find("{\"row\": 2, \"runs\": 6, \"loneKnots\": 0, \"colours\": 6}"), std::string::npos);
}

// stats carries the weaver's figures: the same text and the same JSON object weaving-stats
// gives for the design, after the yarn figures.
TEST(CliTest, StatsCarriesTheWeaversFigures) {
  TempDir dir;
  const std::string card = WriteCard(dir);  // two rows of the six colours side by side
  const CliRun weaving = Cli("weaving-stats '" + card + "'", dir);
  ASSERT_EQ(weaving.status, 0) << weaving.output;
  // Drops whatever weaving-stats prints before the size line and keeps the rest for an exact
  // comparison.
  const std::string figures = weaving.output.substr(weaving.output.find("size: "));
  const CliRun text = Cli("stats '" + card + "'", dir);
  ASSERT_EQ(text.status, 0) << text.output;
  const size_t section = text.output.find("\nweaver's figures\n");
  ASSERT_NE(section, std::string::npos) << text.output;
  EXPECT_GT(section, text.output.find("yarn price: "));
  // The section must match through to the end of the output, so nothing may follow the weaver's
  // figures.
  EXPECT_EQ(text.output.substr(section + std::string("\nweaver's figures\n").size()), figures);
  EXPECT_NE(figures.find("runs: 12 (10 colour changes)"), std::string::npos) << figures;

  const CliRun json = Cli("stats --json '" + card + "'", dir);
  ASSERT_EQ(json.status, 0) << json.output;
  // The indentation is part of the search text, so it matches the weaving object nested one level
  // down and not a similar key elsewhere. The searches below start from this point.
  const size_t key = json.output.find(",\n  \"weaving\": {\n    \"width\": 6,\n    \"height\": 2,");
  ASSERT_NE(key, std::string::npos) << json.output;
  EXPECT_NE(json.output.find("\"colourChanges\": 10,", key), std::string::npos);
  // The closing brackets are included to show that the weaving object is the last thing in the
  // output and that the JSON is properly closed after it.
  EXPECT_NE(json.output.find("{\"row\": 2, \"runs\": 6, \"loneKnots\": 0, \"colours\": 6}\n    ]\n  }\n}\n", key),
            std::string::npos)
      << json.output;
}

TEST(CliTest, FromPictureRefusesWhatItCannotDo) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  const std::string out = dir.File("x.bmp");
  // Each case breaks one rule: too few or too many colours, no output, neither colours nor card,
  // centimetres without a density, two ways of giving the size at once, and a shortest run beyond
  // the limit.
  const struct {
    std::string args, message;
  } cases[] = {
      {"--colours 1 -o '" + out + "'", "--colours needs a number of colours from 2 to 256"},
      {"--colours 300 -o '" + out + "'", "from 2 to 256"},
      {"--colours 8", "from-picture needs PICTURE --colours N -o DESIGN"},
      {"-o '" + out + "'", "needs --colours N, --card DESIGN or both"},
      {"--colours 8 --cm 10x10 -o '" + out + "'", "--cm needs --density"},
      {"--colours 8 --knots 10x10 --cm 1x1 --density 3 -o '" + out + "'", "not both"},
      {"--colours 8 --min-run 100 -o '" + out + "'", "--min-run needs"},
  };
  for (const auto& c : cases) {
    const CliRun run = Cli("from-picture '" + card + "' " + c.args, dir);
    EXPECT_EQ(run.status, 1) << c.args;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << "\n" << run.output;
    // Checked after every case, so the message names the arguments that wrote a file they should
    // not have.
    EXPECT_FALSE(std::filesystem::exists(out)) << c.args;
  }
  const CliRun photo = Cli("weaving-stats '" + card + ".missing'", dir);
  EXPECT_EQ(photo.status, 1);
}

}  // namespace
}  // namespace nilgo
