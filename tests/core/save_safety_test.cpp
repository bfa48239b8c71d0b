// Saves on an unkind machine: a full disk, a process killed between the renames of a design and
// its companion, leftovers of such saves, pipes and links in place of files, sizes no memory
// can hold.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/image_types.h"
#include "core/io/autosave.h"
#include "core/io/companion.h"
#include "core/io/design_files.h"
#include "core/io/recovery_walk.h"
#include "core/settings/carpet_settings.h"
#include "core/settings/private_profile.h"
#include "core/util/atomic_file.h"
#include "fake_prompt.h"
#include "temp_dir.h"
#include "test_images.h"

namespace nilgo {
namespace {

namespace fs = std::filesystem;
using testing::FakePrompt;
using testing::MakeDesign;
using testing::TempDir;

constexpr uint32_t kRed = MakeColor(255, 0, 0), kWhite = MakeColor(255, 255, 255),
                   kBlue = MakeColor(0, 0, 255);

// A small design whose colour 0 is named `name` and has yarn kind `kind`.
std::unique_ptr<CDemoDoc> Design(std::initializer_list<const char*> rows, const char16_t* name,
                                 int kind) {
  auto doc = std::make_unique<CDemoDoc>();
  DesignImage image = MakeDesign(rows, {kRed, kWhite, kBlue});
  image.SetColorName(0, name);
  image.SetColorMaterial(0, kind);
  doc->SetBackground(std::make_unique<DesignImage>(std::move(image)));
  doc->carpetName = "فرش";
  return doc;
}

std::vector<uint8_t> Bytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  ReadFileBytes(path, bytes, error);
  return bytes;
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             std::streamsize(bytes.size()));
}

// Leftovers of a process that ran before this one carry an older time.
void MakeOld(const std::string& path) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// Runs body with every write past `bytes` failing, as on a disk that is full by then.
template <typename Body>
void WithFileSizeLimit(rlim_t bytes, Body body) {
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit limited = saved;
  limited.rlim_cur = bytes;
  void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  body();
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
}

// The design fits in the limit but its companion, with long colour names, does not: the save
// is a failed save and the old pair stays.
TEST(SaveSafetyTest, ACompanionThatCannotBeWrittenFailsTheSave) {
  TempDir dir;
  FakePrompt prompt;
  CarpetSettings settings;
  const std::string path = dir.File("rug.bmp");
  auto old = Design({"012"}, u"کهنه", 1);
  ASSERT_TRUE(SaveDesignFile(*old, path, settings, prompt));
  const std::vector<uint8_t> oldDesign = Bytes(path), oldCompanion = Bytes(path + ".ini");

  auto named = Design({"210"}, u"نو", 2);
  for (int i = 0; i < kPaletteSize; ++i)
    named->Background()->SetColorName(i, std::u16string(40, u'ن'));
  bool saved = true;
  WithFileSizeLimit(8000, [&] { saved = SaveDesignFile(*named, path, settings, prompt); });
  EXPECT_FALSE(saved);
  ASSERT_FALSE(prompt.shown.empty());
  EXPECT_EQ(prompt.shown.back().rfind(std::string(kErrorOnSave) + "Cannot write file " + path +
                                          ".ini",
                                      0),
            0u)
      << prompt.shown.back();
  EXPECT_EQ(Bytes(path), oldDesign);
  EXPECT_EQ(Bytes(path + ".ini"), oldCompanion);
  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"rug.bmp", "rug.bmp.ini"}));
}

// Every way a settings write can fail is reported, and the file on disk stays as it was.
TEST(SaveSafetyTest, SettingsWritesAreChecked) {
  TempDir dir;
  const std::string file = dir.File("nilgocarpet.ini");
  CarpetSettings changed;
  changed.m_strAudioPlanComment = std::u16string(20000, u'ق');  // some 40 KB of text
  std::string error;
  ASSERT_TRUE(CarpetSettings().SaveSettings(file, error)) << error;
  const std::vector<uint8_t> before = Bytes(file);
  fs::create_directory(dir.File("folder.ini"));

  struct Case {
    const char* what;
    std::string path;
    rlim_t limit;  // 0: none
  };
  const Case cases[] = {
      {"disk full", file, 16384},
      {"missing folder", dir.File("gone/nilgocarpet.ini"), 0},
      {"a folder in its place", dir.File("folder.ini"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool saved = true, written = true;
    error.clear();
    auto body = [&] {
      saved = changed.SaveSettings(c.path, error);
      written = CPrivateProfile(c.path).WriteString(u"Carpet Setting", u"m_strAudioPlanComment",
                                                   changed.m_strAudioPlanComment);
    };
    if (c.limit)
      WithFileSizeLimit(c.limit, body);
    else
      body();
    EXPECT_FALSE(saved);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(Bytes(file), before);
  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"nilgocarpet.ini", "folder.ini"}));
}

// A save replaces the design, then its companion. Each state a kill can leave behind opens as
// the old pair or the new pair, and the leftovers are gone afterwards.
TEST(SaveSafetyTest, AnInterruptedSaveOpensAsTheOldPairOrTheNewPair) {
  TempDir work;
  FakePrompt prompt;
  CarpetSettings settings;
  // The old pair and the new pair, made by real saves.
  const std::string a = work.File("a.bmp"), b = work.File("b.bmp");
  ASSERT_TRUE(SaveDesignFile(*Design({"012"}, u"کهنه", 1), a, settings, prompt));
  ASSERT_TRUE(SaveDesignFile(*Design({"210", "000"}, u"نو", 3), b, settings, prompt));
  // A companion of an older program: the same names, no record of its design.
  std::vector<uint8_t> legacy;
  {
    ProfileText text;
    text.WriteString(u"Carpet Setting", u"ColorNames", u"کهنه^");
    text.WriteString(u"Carpet Setting", u"ColorMaterials", u"1");
    text.WriteString(u"WEAVING", u"row", u"7");
    legacy = text.Bytes();
  }
  struct Part {
    std::string name;
    std::vector<uint8_t> bytes;
  };
  struct Case {
    const char* state;
    std::vector<Part> files;
    bool newPair;
  };
  const std::string staged = ".rug.bmp.tmp4242-0", stagedIni = ".rug.bmp.ini.tmp4242-1";
  const Case cases[] = {
      {"killed while staging",
       {{"rug.bmp", Bytes(a)}, {"rug.bmp.ini", Bytes(a + ".ini")}, {staged, Bytes(b)}},
       false},
      {"killed before the first rename",
       {{"rug.bmp", Bytes(a)}, {"rug.bmp.ini", Bytes(a + ".ini")}, {staged, Bytes(b)},
        {stagedIni, Bytes(b + ".ini")}},
       false},
      {"killed between the renames",
       {{"rug.bmp", Bytes(b)}, {"rug.bmp.ini", Bytes(a + ".ini")}, {stagedIni, Bytes(b + ".ini")}},
       true},
      {"killed between the renames, old companion of an older program",
       {{"rug.bmp", Bytes(b)}, {"rug.bmp.ini", legacy}, {stagedIni, Bytes(b + ".ini")}},
       true},
      {"killed between the renames of a first save",
       {{"rug.bmp", Bytes(b)}, {stagedIni, Bytes(b + ".ini")}},
       true},
      {"killed after the renames",
       {{"rug.bmp", Bytes(b)}, {"rug.bmp.ini", Bytes(b + ".ini")}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    TempDir dir;
    for (const Part& part : c.files) {
      Write(dir.File(part.name), part.bytes);
      MakeOld(dir.File(part.name));
    }
    FakePrompt told;
    OpenResult opened = OpenDesignFile(dir.File("rug.bmp"), OpenContext{&told, dir.Folder(), {}});
    ASSERT_TRUE(opened.ok);
    const DesignImage& image = *opened.docs.front()->Background();
    EXPECT_EQ(image.GetHeight(), c.newPair ? 2 : 1);
    EXPECT_EQ(image.ColorName(0), c.newPair ? u"نو" : u"کهنه");
    EXPECT_EQ(image.ColorMaterial(0), c.newPair ? 3 : 1);
    EXPECT_TRUE(told.shown.empty());
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"rug.bmp", "rug.bmp.ini"}));
    if (c.newPair) {
      EXPECT_EQ(Bytes(dir.File("rug.bmp.ini")), Bytes(b + ".ini"));
    }
  }
}

// A design changed by another program no longer matches its companion: it opens with the
// names it has, and the user is told they may not fit.
TEST(SaveSafetyTest, ADesignChangedElsewhereIsTold) {
  TempDir dir;
  FakePrompt prompt;
  CarpetSettings settings;
  const std::string path = dir.File("rug.bmp");
  ASSERT_TRUE(SaveDesignFile(*Design({"012"}, u"کهنه", 1), path, settings, prompt));
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(EncodeImage(*Design({"000", "111"}, u"", 0)->Background(), kTypeBmp, {}, bytes,
                          error));
  Write(path, bytes);
  FakePrompt told;
  ASSERT_TRUE(OpenDesignFile(path, OpenContext{&told, dir.Folder(), {}}).ok);
  ASSERT_EQ(told.shown.size(), 1u);
  EXPECT_NE(told.shown[0].find("rug.bmp were saved with another version"), std::string::npos);
  EXPECT_EQ(SettleCompanion(path), CompanionMatch::kMismatch);
}

TEST(SaveSafetyTest, RecoveryCountsDesignsOnly) {
  TempDir dir;
  for (int i = 0; i < 12; ++i)
    std::ofstream(dir.File(".a_autosave1.bmp.tmp99-" + std::to_string(i))) << "x";
  std::ofstream(dir.File("a_autosave1.bmp.ini.new")) << "x";
  std::ofstream(dir.File("b_autosave2.bmp.ini")) << "x";
  fs::create_directory(dir.File("c_autosave3.bmp"));
  std::ofstream(dir.File("notes.txt")) << "x";
  std::ofstream(dir.File("z_autosave4.bmp")) << "x";
  EXPECT_EQ(RecoveryEntries(dir.Folder()), (std::vector<std::string>{dir.File("z_autosave4.bmp")}));
  for (int i = 0; i < 11; ++i) std::ofstream(dir.File("d" + std::to_string(10 + i) + ".bmp")) << "x";
  const std::vector<std::string> first = RecoveryEntries(dir.Folder());
  ASSERT_EQ(first.size(), kMaxRecoveryEntries);
  EXPECT_EQ(first.front(), dir.File("d10.bmp"));
  EXPECT_EQ(first.back(), dir.File("d19.bmp"));
}

TEST(SaveSafetyTest, TheSweepRemovesOnlyOurOwnOldLeftovers) {
  TempDir dir;
  const std::vector<std::string> ours = {".rug.bmp.tmp12-0", ".rug.bmp.ini.tmp12-1",
                                         "rug.bmp.ini.new", "nilgocarpet.ini.~8412-3"};
  const std::vector<std::string> others = {"rug.bmp",       "notes.txt",     ".hidden",
                                           "rug.bmp.tmp5-0", ".rug.bmp.tmpx-1", "a.ini.new.bak"};
  for (const std::string& name : ours) std::ofstream(dir.File(name)) << "x";
  for (const std::string& name : others) std::ofstream(dir.File(name)) << "x";
  for (const std::string& name : ours) MakeOld(dir.File(name));
  for (const std::string& name : others) MakeOld(dir.File(name));
  // A save of a copy started later, still under way.
  std::ofstream(dir.File(".rug.bmp.tmp13-0")) << "x";
  fs::last_write_time(dir.File(".rug.bmp.tmp13-0"),
                      fs::file_time_type::clock::now() + std::chrono::hours(1));
  SweepInterruptedSaves(dir.Path().string());
  std::set<std::string> left(others.begin(), others.end());
  left.insert(".rug.bmp.tmp13-0");
  EXPECT_EQ(Names(dir.Path()), left);
}

// After recovery the automatic save stays until the design is saved, autosaved afresh or
// closed: a second crash at once still finds it.
TEST(SaveSafetyTest, RecoveredWorkStaysUntilSavedAgain) {
  TempDir dir;
  FakePrompt prompt;
  CarpetSettings settings;
  const std::string reopened = dir.File("rug_autosave42.bmp");
  ASSERT_TRUE(SaveDesignFile(*Design({"012"}, u"کار", 1), reopened, settings, prompt,
                             SaveKind::Automatic));
  OpenResult opened = OpenDesignFile(reopened, OpenContext{&prompt, dir.Folder(), {}});
  ASSERT_TRUE(opened.ok);
  CDemoDoc& doc = *opened.docs.front();
  AfterRecover(doc, reopened);
  EXPECT_TRUE(doc.path.empty());
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(RecoveryEntries(dir.Folder()), (std::vector<std::string>{reopened}));
  // The next automatic save replaces the same file.
  doc.Background()->SetColorName(0, u"کار تازه");
  ASSERT_TRUE(SaveDesignFile(doc, dir.Folder() + doc.autosaveName, settings, prompt,
                             SaveKind::Automatic));
  EXPECT_EQ(RecoveryEntries(dir.Folder()), (std::vector<std::string>{reopened}));
  OpenResult again = OpenDesignFile(reopened, OpenContext{&prompt, dir.Folder(), {}});
  ASSERT_TRUE(again.ok);
  EXPECT_EQ(again.docs.front()->Background()->ColorName(0), u"کار تازه");
  // Saving by the user is what lets it go.
  SaveRequest request;
  request.path = dir.File("kept/rug.bmp");
  request.autoRecoverFolder = dir.Folder();
  fs::create_directory(dir.File("kept"));
  ASSERT_TRUE(SaveWithPrompt(doc, request, settings, prompt));
  EXPECT_TRUE(RecoveryEntries(dir.Folder()).empty());
}

// Automatic saves that cannot be read take no place among the ten: they are set aside with
// their companions, told once, and the readable ones are offered.
TEST(SaveSafetyTest, UnreadableAutomaticSavesAreSetAside) {
  TempDir dir;
  FakePrompt prompt;
  CarpetSettings settings;
  for (int i = 0; i < 10; ++i) {
    const std::string junk = dir.File("a" + std::to_string(i) + "_autosave1.bmp");
    std::ofstream(junk) << "not a picture";
    std::ofstream(junk + ".ini") << "x";
  }
  const std::string real = dir.File("z_autosave9.bmp");
  ASSERT_TRUE(SaveDesignFile(*Design({"012"}, u"کار", 1), real, settings, prompt,
                             SaveKind::Automatic));
  RecoveredDesigns recovered = RecoverDesigns(dir.Folder(), OpenContext{&prompt, dir.Folder(), {}});
  ASSERT_EQ(recovered.docs.size(), 1u);
  EXPECT_EQ(recovered.paths, (std::vector<std::string>{real}));
  EXPECT_EQ(recovered.docs.front()->Background()->ColorName(0), u"کار");
  EXPECT_EQ(recovered.setAside.size(), 10u);
  EXPECT_TRUE(prompt.shown.empty());  // the reader's ten complaints are not shown
  const std::string told = SetAsideText(recovered, dir.Folder());
  EXPECT_NE(told.find("a0_autosave1.bmp\na1_autosave1.bmp"), std::string::npos) << told;
  EXPECT_NE(told.find(std::string(kSetAsideFolder)), std::string::npos);
  // Kept, with their companions, where no later start looks for designs.
  const fs::path aside = dir.Path() / kSetAsideFolder;
  EXPECT_TRUE(fs::exists(aside / "a0_autosave1.bmp"));
  EXPECT_TRUE(fs::exists(aside / "a0_autosave1.bmp.ini"));
  EXPECT_EQ(RecoveryEntries(dir.Folder()), (std::vector<std::string>{real}));
  // A second start: nothing to set aside; one with the same name as before gets a number.
  std::ofstream(dir.File("a0_autosave1.bmp")) << "again";
  RecoveredDesigns again = RecoverDesigns(dir.Folder(), OpenContext{&prompt, dir.Folder(), {}});
  EXPECT_EQ(again.docs.size(), 1u);
  EXPECT_EQ(again.setAside.size(), 1u);
  EXPECT_TRUE(fs::exists(aside / "a0_autosave1-1.bmp"));
  EXPECT_TRUE(SetAsideText(RecoveredDesigns{}, dir.Folder()).empty());
}

// Ten readable automatic saves are the most offered at one start.
TEST(SaveSafetyTest, RecoveryOffersAtMostTen) {
  TempDir dir;
  FakePrompt prompt;
  CarpetSettings settings;
  for (int i = 0; i < 12; ++i)
    ASSERT_TRUE(SaveDesignFile(*Design({"01"}, u"کار", 0), dir.File("d" + std::to_string(10 + i) + ".bmp"),
                               settings, prompt, SaveKind::Automatic));
  RecoveredDesigns recovered = RecoverDesigns(dir.Folder(), OpenContext{&prompt, dir.Folder(), {}});
  EXPECT_EQ(recovered.docs.size(), kMaxRecoveryEntries);
  EXPECT_TRUE(recovered.setAside.empty());
}

// Pipes, devices and folders are refused at once: nothing waits for a writer that never comes.
TEST(SaveSafetyTest, OnlyRegularFilesAreOpened) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("fifo.bmp").c_str(), 0600), 0);
  fs::create_directory(dir.File("folder.bmp"));
  for (const std::string& path : {dir.File("fifo.bmp"), dir.File("folder.bmp"), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(ReadFileBytes(path, bytes, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    std::vector<DesignImage> frames;
    error.clear();
    EXPECT_FALSE(LoadImageFile(path, kTypeBmp, frames, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
}

// A design folder unpacked from an archive cannot make a save reach outside it: a design or
// companion that is a symbolic link is replaced by the saved file itself, and the file it named
// stays as it was. Opening reads the companion beside the name opened, where saves write it.
TEST(SaveSafetyTest, ASaveReplacesLinksAndNeverWritesThroughThem) {
  const struct {
    const char* what;
    bool designLink, companionLink;
  } cases[] = {{"companion", false, true}, {"design", true, false}, {"both", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    FakePrompt prompt;
    CarpetSettings settings;
    fs::create_directory(dir.File("outside"));
    fs::create_directory(dir.File("unpacked"));
    const std::string outsideDesign = dir.File("outside/home.bmp"), outsideFile = dir.File("outside/.bashrc");
    ASSERT_TRUE(SaveDesignFile(*Design({"012"}, u"کهنه", 1), outsideDesign, settings, prompt));
    Write(outsideFile, {'e', 'x', 'p', 'o', 'r', 't', '\n'});
    const std::vector<uint8_t> designBefore = Bytes(outsideDesign), fileBefore = Bytes(outsideFile);
    const std::string design = dir.File("unpacked/x.bmp");
    if (c.designLink) fs::create_symlink("../outside/home.bmp", design);
    if (c.companionLink) fs::create_symlink("../outside/.bashrc", design + ".ini");
    ASSERT_TRUE(SaveDesignFile(*Design({"210"}, u"نو", 2), design, settings, prompt));
    EXPECT_EQ(Bytes(outsideDesign), designBefore);
    EXPECT_EQ(Bytes(outsideFile), fileBefore);
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(design)));
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(design + ".ini")));
    EXPECT_EQ(Names(dir.File("unpacked")), (std::set<std::string>{"x.bmp", "x.bmp.ini"}));
    OpenResult opened = OpenDesignFile(design, OpenContext{&prompt, dir.Folder(), {}});
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(opened.docs.front()->Background()->ColorName(0), u"نو");
    EXPECT_EQ(opened.docs.front()->Background()->ColorMaterial(0), 2);
  }
}

// Sizes that follow from a user's numbers are bounded before anything is allocated.
TEST(SaveSafetyTest, HugeResamplesAreRefusedBeforeAllocating) {
  DesignImage image = MakeDesign({"012"}, {kRed, kWhite, kBlue});
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{
           {2147483647, 1}, {1, 2147483647}, {1 << 20, 1 << 12}, {200000000, 10}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    EXPECT_FALSE(image.Resample(w, h));
    EXPECT_EQ(image.GetLastError(), "Resample: image too large");
    EXPECT_EQ(image.GetWidth(), 3);
  }
}

// A progressive JPEG of a kilobyte whose header claims 16384 x 16384 pixels.
TEST(SaveSafetyTest, AJpegLargerThanItsFileCouldHoldIsRefused) {
  std::vector<DesignImage> frames;
  std::string error;
  EXPECT_FALSE(LoadImageFile(std::string(NILGO_TEST_DATA) + "/progressive_claims_16384.jpg",
                             kTypeJpeg, frames, error));
  EXPECT_EQ(error, "JPEG image is too large for its file");
}

// Peak resident memory of this process so far, in kilobytes.
long PeakKilobytes() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Small files that claim huge contents (a 194-byte PNG with a text chunk of 1.3 GB, a
// kilobyte of progressive JPEG claiming 16384 x 16384) are refused by every reader without the
// process growing by more than a few megabytes.
TEST(SaveSafetyTest, SmallFilesCannotClaimLargeMemory) {
  const fs::path data(NILGO_TEST_DATA);
  std::vector<fs::path> files = {data / "progressive_claims_16384.jpg"};
  for (const auto& entry : fs::directory_iterator(data / "fuzz")) files.push_back(entry.path());
  const long before = PeakKilobytes();
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::vector<uint8_t> bytes = Bytes(file.string());
    for (int type = 1; type <= kTypeTextDesign; ++type) {
      if (!CodecForType(type)) continue;
      std::vector<DesignImage> frames;
      std::string error;
      if (!DecodeImage(bytes, type, frames, error)) {
        EXPECT_FALSE(error.empty()) << type;
      }
    }
  }
  EXPECT_LT(PeakKilobytes() - before, 64 * 1024);
}

}  // namespace
}  // namespace nilgo
