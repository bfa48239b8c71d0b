// nilgo-cli through the real binary where a workshop's files are not what they should be: names
// that would build paths outside their folder, designs a format cannot hold, missing clips,
// numbers out of range, texts from other hands, rival and interrupted saves.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cli_run.h"
#include "core/device/audio_package.h"
#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/image_types.h"
#include "core/io/carpet_file.h"
#include "core/io/companion.h"
#include "core/util/atomic_file.h"
#include "core/util/text.h"

namespace nilgo {
namespace {

namespace fs = std::filesystem;

// Every file and folder under root, relative to it.
std::set<std::string> Tree(const fs::path& root) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    names.insert(fs::relative(entry.path(), root).string());
  return names;
}

// The card of WriteCard saved again with another Latin name (and carpet name).
std::string CardNamed(const TempDir& dir, const std::string& latin, const std::string& name = "کارت") {
  const std::string card = WriteCard(dir);
  auto doc = Reopen(card);
  doc->carpetNameLatin = latin;
  doc->carpetName = name;
  SilentPrompt prompt;
  EXPECT_TRUE(SaveDesignFile(*doc, card, CarpetSettings(), prompt));
  return card;
}

TEST(CliNames, ALatinNameTheDeviceCannotTakeIsRefusedAndNothingIsWritten) {
  const std::string refused[] = {"../../escaped", "a/b", "Rug 7", "فرش", "x.y", "..", "-z", "a\\b"};
  for (const std::string& latin : refused) {
    SCOPED_TRACE(latin);
    TempDir dir;
    const std::string card = CardNamed(dir, latin);
    fs::create_directories(dir.File("deep/er/out"));
    const std::set<std::string> before = Tree(dir.Path());
    const CliRun run = Cli("device package '" + card + "' --folder '" + dir.File("deep/er/out") + "'", dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Has(run.output, "CarpetNameLatin")) << run.output;
    EXPECT_TRUE(Has(run.output, "\"" + latin + "\" may hold only the letters A-Z and the digits 0-9"))
        << run.output;
    EXPECT_EQ(Tree(dir.Path()), before);
  }
  const std::pair<std::string, std::string> taken[] = {{"Rug7", "RUG7"}, {"", ""}, {"zZ09", "ZZ09"}};
  for (const auto& [latin, prefix] : taken) {
    SCOPED_TRACE(latin);
    TempDir dir;
    const std::string card = CardNamed(dir, latin);
    fs::create_directories(dir.File("out"));
    const CliRun run = Cli("device package '" + card + "' --folder '" + dir.File("out") + "'", dir);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::set<std::string> made = Names(dir.File("out"));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made.begin()->starts_with(prefix) && made.begin()->ends_with(".NKA")) << *made.begin();
    EXPECT_EQ(made.begin()->size(), prefix.size() + 8);
  }
}

// A package that exists is replaced only with --force; without it one line says so. Success is
// told on standard output; the package is made without a temporary folder, so no run, good or
// failed, leaves one.
TEST(CliDevice, PackageReplacesOnlyWithForceAndTellsSuccessOnStandardOutput) {
  TempDir dir;
  const std::string card = CardNamed(dir, "Rug");
  fs::create_directories(dir.File("out"));
  fs::create_directories(dir.File("tmp"));
  const std::string package = "device package '" + card + "' --folder '" + dir.File("out") + "'";
  const std::string inTmp = "TMPDIR='" + dir.File("tmp") + "' ";
  const CliStreams made = CliApart(package, dir);
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err, "");
  ASSERT_EQ(Names(dir.File("out")).size(), 1u);
  const std::string path = dir.File("out/" + *Names(dir.File("out")).begin());
  EXPECT_TRUE(Has(made.out, kZipSavedMessage + path)) << made.out;
  EXPECT_TRUE(Has(made.out, path + ": carpet identifier ")) << made.out;
  const std::string first = FileText(path);

  CardNamed(dir, "Rug", "کارت دیگر");  // the same knots, so the same package name
  const CliStreams refused = CliApart(package, dir);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "nilgo-cli: " + path + " exists; use --force to replace it\n");
  EXPECT_EQ(FileText(path), first);

  const CliStreams forced = CliApart(package + " --force", dir);
  ASSERT_EQ(forced.status, 0) << forced.err;
  EXPECT_NE(FileText(path), first);
  EXPECT_EQ(Names(dir.File("out")).size(), 1u);

  for (const std::string& args : {package + " --force", package, "device package '" + card +
                                                                     "' --folder '" + dir.File("none") + "'"}) {
    CliUnder(inTmp, args, dir);
    EXPECT_TRUE(Names(dir.File("tmp")).empty()) << args;
  }
}

// One check of what a carpet file can hold, the same the program makes before it starts the
// sender.
TEST(CliDevice, CarpetFileRefusesWhatItsHeaderCannotHold) {
  const struct {
    int width, height;
    bool fits;
  } cases[] = {{70000, 1, false}, {1, 65536, false}, {65535, 1, true}, {1, 65535, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    TempDir dir;
    DesignImage image;
    image.Create(c.width, c.height, 8);
    image.SetPaletteColorValue(0, MakeColor(200, 10, 10));
    std::string error;
    ASSERT_TRUE(SaveImageFile(dir.File("long.bmp"), kTypeBmp, image, {}, error)) << error;
    const std::string out = dir.File("carpetfile.nk");
    const CliRun run = Cli("device carpet-file '" + dir.File("long.bmp") + "' -o '" + out + "'", dir);
    EXPECT_EQ(run.status, c.fits ? 0 : 1) << run.output;
    EXPECT_EQ(Has(run.output, kCarpetFileTooLarge), !c.fits) << run.output;
    EXPECT_EQ(fs::exists(out), c.fits);
    if (c.fits) {
      const std::string bytes = FileText(out);
      EXPECT_EQ(uint8_t(bytes[0]) | uint8_t(bytes[1]) << 8, c.height);
      EXPECT_EQ(uint8_t(bytes[2]) | uint8_t(bytes[3]) << 8, c.width);
    }
  }
}

void WriteClip(const std::string& path) {
  SF_INFO info{};
  info.samplerate = 10000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  std::vector<short> tone(500, 4000);
  sf_writef_short(f, tone.data(), 500);
  sf_close(f);
}

// A reading with no clip to hear is refused before a file is made; no message names a
// temporary file.
TEST(CliSpeak, NoReadableClipMakesNoFileAndNoMessageNamesATemporaryFile) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  fs::create_directories(dir.File("empty"));
  fs::create_directories(dir.File("junk"));
  { std::ofstream(dir.File("junk/0228.wav")) << "not a sound"; }
  { std::ofstream(dir.File("a file")) << "x"; }
  fs::create_directories(dir.File("clips"));
  WriteClip(dir.File("clips/0228.wav"));
  const struct {
    std::string clips, output, message;
  } cases[] = {
      {"/nonexistent", "s.wav", "no clip folder /nonexistent"},
      {dir.File("a file"), "s.wav", dir.File("a file") + " is not a folder of clips"},
      {dir.File("empty"), "s.ogg", "not one clip of the reading can be read from " + dir.File("empty")},
      {dir.File("junk"), "s.wav", "not one clip of the reading can be read from " + dir.File("junk")},
      {dir.File("clips"), "missing/s.wav", "Cannot write file " + dir.File("out/missing/s.wav") + ": No such file"},
  };
  fs::create_directories(dir.File("out"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clips + " " + c.output);
    const std::string out = dir.File("out/" + c.output);
    const CliRun run = Cli("speak '" + card + "' --rows 1-1 --clips '" + c.clips + "' -o '" + out + "'", dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Has(run.output, c.message)) << run.output;
    EXPECT_FALSE(Has(run.output, ".tmp") || Has(run.output, ".part")) << run.output;
    EXPECT_TRUE(Names(dir.File("out")).empty());
  }
  const CliRun heard = Cli("speak '" + card + "' --rows 1-1 --clips '" + dir.File("clips") + "' -o '" +
                               dir.File("out/s.wav") + "'", dir);
  EXPECT_EQ(heard.status, 0) << heard.output;
  EXPECT_EQ(Names(dir.File("out")), std::set<std::string>{"s.wav"});
}

// Every number the tool reads is finite and within its option's range, in any of the three
// kinds of digits.
TEST(CliNumbers, EveryNumberIsFiniteAndInRange) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  const std::string out = dir.File("never.bmp");
  const std::pair<std::string, std::string> refused[] = {
      {"weaving-stats '" + card + "' --hours-per-day 1e400", "--hours-per-day needs a number above 0 and at most 24"},
      {"weaving-stats '" + card + "' --hours-per-day inf", "--hours-per-day needs a number above 0 and at most 24"},
      {"weaving-stats '" + card + "' --hours-per-day nan", "--hours-per-day needs a number above 0 and at most 24"},
      {"weaving-stats '" + card + "' --hours-per-day 25", "--hours-per-day needs a number above 0 and at most 24"},
      {"weaving-stats '" + card + "' --hours-per-day 0x10", "--hours-per-day needs a number above 0 and at most 24"},
      {"weaving-stats '" + card + "' --knots-per-day 1e400", "--knots-per-day needs a number above 0 and at most 1e+09"},
      {"weaving-stats '" + card + "' --seconds-per-change -4", "--seconds-per-change needs a number above 0 and at most 86400"},
      {"convert '" + card + "' '" + out + "' --density inf", "--density needs a positive number"},
      {"convert '" + card + "' '" + out + "' --density 1e400", "--density needs a positive number"},
      {"convert '" + card + "' '" + out + "' --knots 3.5x2", "--knots needs WIDTHxHEIGHT"},
      {"from-picture '" + card + "' --colours 4 --cm 1e400x5 --density 40 -o '" + out + "'", "--cm needs WIDTHxHEIGHT"},
      {"speak '" + card + "' --list --find 99999999999", "--find needs whole milliseconds from 0 to 86400000"},
      {"speak '" + card + "' --list --rows 1-99999999999", "--rows needs FIRST-LAST"},
      {"export checkered '" + card + "' -o '" + out + "' --per-line 1e3", "--per-line needs a whole number"},
      {"print coded-map '" + card + "' -o '" + out + "' --rows 1-1e9", "--rows"},
  };
  for (const auto& [args, message] : refused) {
    const CliRun run = Cli(args, dir);
    EXPECT_NE(run.status, 0) << args;
    EXPECT_TRUE(Has(run.output, message)) << args << "\n" << run.output;
  }
  EXPECT_FALSE(fs::exists(out));
  const std::pair<std::string, std::string> taken[] = {
      {"weaving-stats '" + card + "' --hours-per-day ۸", "8-hour days"},
      {"weaving-stats '" + card + "' --hours-per-day ٢٤", "24-hour days"},
      {"weaving-stats '" + card + "' --knots-per-day ۱۲۰۰۰ --hours-per-day 7.5", "12000 knots a day"},
      {"speak '" + card + "' --list --rows ۲-۲ --change ۵۰", "wait 50"},
  };
  for (const auto& [args, part] : taken) {
    const CliRun run = Cli(args, dir);
    EXPECT_EQ(run.status, 0) << args << "\n" << run.output;
    EXPECT_TRUE(Has(run.output, part)) << args << "\n" << run.output;
  }
}

// Every ASCII digit of text as a Persian (kind 0) or Arabic-Indic (kind 1) digit.
std::string OtherDigits(const std::string& text, int kind) {
  std::string out;
  for (char c : text) {
    if (c < '0' || c > '9') {
      out += c;
      continue;
    }
    out += kind == 0 ? char(0xDB) : char(0xD9);
    out += char((kind == 0 ? 0xB0 : 0xA0) + (c - '0'));
  }
  return out;
}

// Coded-map texts from other editors: a byte-order mark, Persian or Arabic-Indic digits, both;
// each reads back to the design that was exported. A card with no colour card is named as the
// fault, not the text.
TEST(CliCodedMap, TextsFromOtherHandsReadBackToTheDesign) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  ASSERT_EQ(Cli("export priority '" + card + "' -o '" + dir.File("map.txt") + "'", dir).status, 0);
  const std::string text = FileText(dir.File("map.txt"));
  const std::string bom = std::string(kUtf8ByteOrderMark);
  const std::pair<std::string, std::string> variants[] = {
      {"byte-order mark", bom + text},
      {"Persian digits", OtherDigits(text, 0)},
      {"Arabic-Indic digits", OtherDigits(text, 1)},
      {"mark and Persian digits, runs typed as on the keypad", bom + OtherDigits("*1\n/1 1\n/2 2-2\n/3 3\n/4 4\n/5 5\n/6 6\n*2\n/1 1 /2 2 /3 3 /4 4 /5 5 /6 6\n", 0)},
  };
  const auto original = Reopen(card);
  for (const auto& [what, variant] : variants) {
    SCOPED_TRACE(what);
    { std::ofstream(dir.File("variant.txt"), std::ios::binary) << variant; }
    const std::string back = dir.File("back.bmp");
    const CliRun run = Cli("import-coded '" + dir.File("variant.txt") + "' --card '" + card + "' -o '" + back + "'", dir);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Reopen(back)->Background()->RawPixels(), original->Background()->RawPixels());
  }
  // A slip after the mark is still found at its own column of line 1.
  { std::ofstream(dir.File("slip.txt"), std::ios::binary) << bom + "*1 x"; }
  const CliRun slip = Cli("import-coded '" + dir.File("slip.txt") + "' --card '" + card + "' -o '" + dir.File("x.bmp") + "'", dir);
  EXPECT_TRUE(Has(slip.output, "slip.txt: line 1, column 4: unexpected character \"x\"")) << slip.output;

  DesignImage photo;
  photo.Create(6, 2, 24);
  std::string error;
  ASSERT_TRUE(SaveImageFile(dir.File("photo.png"), kTypePng, photo, {}, error));
  const CliRun trueColour = Cli("import-coded '" + dir.File("map.txt") + "' --card '" + dir.File("photo.png") +
                                    "' -o '" + dir.File("x.bmp") + "'", dir);
  EXPECT_EQ(trueColour.status, 1);
  EXPECT_TRUE(Has(trueColour.output, "nilgo-cli: " + dir.File("photo.png") + ": a true-colour picture")) << trueColour.output;
  EXPECT_FALSE(Has(trueColour.output, "line 1")) << trueColour.output;
  EXPECT_FALSE(fs::exists(dir.File("x.bmp")));
}

// A design whose knots use a card slot marked empty: the card lists it, the export writes it,
// the import takes it back and info counts its knots, whichever slot it is.
TEST(CliCard, ASlotMarkedEmptyThatKnotsUseRoundTrips) {
  for (const int emptySlot : {1, 2}) {
    SCOPED_TRACE(emptySlot);
    TempDir dir;
    auto doc = std::make_unique<CDemoDoc>();
    auto image = std::make_unique<DesignImage>();
    image->Create(3, 2, 8);
    for (int i = 0; i < 3; ++i)
      image->SetPaletteColorValue(i, i == emptySlot ? kDisabledColor : MakeColor(60 * i + 20, 90, 30));
    image->SetNumColors(3);
    for (int x = 0; x < 3; ++x) image->RawRow(0)[x] = image->RawRow(1)[x] = uint8_t(x);
    doc->SetBackground(std::move(image));
    const std::string design = dir.File("design.bmp");
    SilentPrompt prompt;
    ASSERT_TRUE(SaveDesignFile(*doc, design, CarpetSettings(), prompt));
    ASSERT_EQ(Reopen(design)->Background()->GetPaletteColorValue(emptySlot), kDisabledColor);

    const CliRun info = Cli("info '" + design + "'", dir);
    ASSERT_EQ(info.status, 0) << info.output;
    EXPECT_TRUE(Has(info.output, "colours: 3\n")) << info.output;
    EXPECT_TRUE(Has(info.output, "\n" + std::to_string(emptySlot + 1) + "\t#000000\t2\t")) << info.output;
    const CliRun exported = Cli("export priority '" + design + "' -o '" + dir.File("map.txt") + "'", dir);
    ASSERT_EQ(exported.status, 0) << exported.output;
    EXPECT_EQ(FileText(dir.File("map.txt")), "\r\n*1\r\n/1 1\r\n/2 2\r\n/3 3\r\n*2\r\n/1 1\r\n/2 2\r\n/3 3");
    const CliRun imported = Cli("import-coded '" + dir.File("map.txt") + "' --card '" + design + "' -o '" +
                                    dir.File("back.bmp") + "'", dir);
    ASSERT_EQ(imported.status, 0) << imported.output;
    EXPECT_EQ(Reopen(dir.File("back.bmp"))->Background()->RawPixels(), Reopen(design)->Background()->RawPixels());
    const CliRun back = Cli("info '" + dir.File("back.bmp") + "'", dir);
    EXPECT_TRUE(Has(back.output, "colours: 3\n")) << back.output;
  }
}

// Files of no bytes are refused by every reader alike, the text design included.
TEST(CliSaves, AnEmptyFileIsRefusedByEveryReader) {
  TempDir dir;
  const std::pair<std::string, std::string> cases[] = {
      {"empty.dkb", "The file is empty"}, {"empty.bmp", "The file is empty"},
      {"empty.png", "The file is empty"}, {"empty.nk", "NK file is too short"}};
  for (const auto& [name, message] : cases) {
    { std::ofstream(dir.File(name)); }
    const CliRun run = Cli("convert '" + dir.File(name) + "' '" + dir.File("out.bmp") + "'", dir);
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_TRUE(Has(run.output, message)) << name << "\n" << run.output;
    EXPECT_FALSE(fs::exists(dir.File("out.bmp"))) << name;
  }
}

// Two conversions write the same design at once, again and again: each run succeeds, and what
// stays is always one run's design with that run's companion, and nothing else.
TEST(CliSaves, RivalSavesOfOneDesignTakeTurns) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  auto other = Reopen(card);
  other->Background()->SetColorName(0, u"سرمه‌ای");
  other->Background()->RawRow(0)[0] = 5;
  other->RebuildColorCard();
  SilentPrompt prompt;
  ASSERT_TRUE(SaveDesignFile(*other, dir.File("other.bmp"), CarpetSettings(), prompt));
  fs::create_directories(dir.File("out"));
  const std::string out = dir.File("out/rug.bmp");
  auto convert = [&](const std::string& from, const std::string& status) {
    return "env NILGO_DATA_DIR='" + dir.Folder() + "data' '" NILGO_CLI "' convert '" + from + "' '" + out +
           "' --knots 600x400 >/dev/null 2>&1; echo $? > '" + status + "'";
  };
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    const std::string both = "(" + convert(card, dir.File("a.status")) + ") & (" +
                             convert(dir.File("other.bmp"), dir.File("b.status")) + ") & wait";
    ASSERT_EQ(std::system(both.c_str()), 0);
    EXPECT_EQ(FileText(dir.File("a.status")), "0\n");
    EXPECT_EQ(FileText(dir.File("b.status")), "0\n");
    EXPECT_EQ(SettleCompanion(out), CompanionMatch::kMatches);
    EXPECT_EQ(Names(dir.File("out")), (std::set<std::string>{"rug.bmp", "rug.bmp.ini"}));
  }
}

// Ctrl-C, TERM or HUP in the middle of a save (at its first flush to the disk, when the staged
// file is whole but not yet in place) leaves the old file and no temporary one.
TEST(CliSaves, ASignalDuringASaveLeavesNoTemporaryFile) {
  if (std::system("strace -f -o /dev/null true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace cannot trace here";
  TempDir dir;
  const std::string card = WriteCard(dir);
  fs::create_directories(dir.File("out"));
  fs::create_directories(dir.File("clips"));
  WriteClip(dir.File("clips/0228.wav"));
  const std::string writes[] = {
      "convert '" + card + "' '" + dir.File("out/rug.bmp") + "' --knots 60x40",
      "export priority '" + card + "' -o '" + dir.File("out/output.txt") + "'",
      "speak '" + card + "' --rows 1-1 --clips '" + dir.File("clips") + "' -o '" + dir.File("out/s.wav") + "'",
  };
  for (const char* signal : {"INT", "TERM", "HUP"}) {
    for (const std::string& write : writes) {
      SCOPED_TRACE(std::string(signal) + " " + write);
      const CliRun run =
          CliUnder("strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:signal=" + std::string(signal) +
                       ":when=1",
                   write, dir);
      EXPECT_NE(run.status, 0) << run.output;
      EXPECT_TRUE(Names(dir.File("out")).empty());
    }
  }
}

// Every command walks its arguments in one way: an option it does not take is refused by name
// (one meant for another command included), and after "--" a name that begins with "-" is a
// file.
TEST(CliArguments, EveryCommandRefusesUnknownOptionsAndTakesFilesAfterDoubleDash) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  const std::string c = "'" + card + "'";
  const std::string commands[] = {
      "info " + c,
      "convert " + c + " out.bmp",
      "map " + c + " --card " + c + " -o out.bmp",
      "from-picture " + c + " --colours 2 -o out.bmp",
      "weaving-stats " + c,
      "print coded-map " + c + " -o out.pdf",
      "stats " + c,
      "speak " + c + " --list",
      "export priority " + c + " -o out.txt",
      "export checkered " + c + " -o out.out",
      "import-coded map.txt --card " + c + " -o out.bmp",
      "device plan " + c + " -o out.bmp",
      "device read-plan plan.bmp -o out.bmp",
      "device package " + c + " --folder .",
      "device carpet-file " + c + " -o out.nk",
  };
  const std::string here = "cd '" + dir.Folder() + "' &&";
  for (const std::string& command : commands) {
    for (const std::string& stray : {std::string("--bogus"), std::string("--metric")}) {
      if (command.starts_with("map") && stray == "--metric") continue;
      const CliRun run = CliUnder(here, command + " " + stray + " x", dir);
      EXPECT_EQ(run.status, 1) << command << " " << stray;
      EXPECT_TRUE(Has(run.output, "unknown option " + stray)) << command << "\n" << run.output;
    }
    const CliRun dashed = CliUnder(here, command + " -- -named.bmp", dir);
    EXPECT_NE(dashed.status, 0) << command;
    EXPECT_FALSE(Has(dashed.output, "unknown option")) << command << "\n" << dashed.output;
  }
  for (const char* out : {"out.bmp", "out.pdf", "out.txt", "out.out", "out.nk"})
    EXPECT_FALSE(fs::exists(dir.File(out))) << out;
}

}  // namespace
}  // namespace nilgo
