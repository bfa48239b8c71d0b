// nilgo-cli driven through the real binary: what a workshop script sees.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "../core/temp_dir.h"
#include "imaging/codecs/codec_registry.h"
#include "imaging/color_mapping.h"
#include "io/design_files.h"

namespace nilgo {
namespace {

using testing::TempDir;

struct CliRun {
  int status;
  std::string output;  // standard output and standard error together
};

CliRun Cli(const std::string& arguments, const TempDir& dir) {
  const std::string command = "NILGO_DATA_DIR='" + dir.Folder() + "data' '" NILGO_CLI "' " +
                              arguments + " 2>&1";
  CliRun run{0, {}};
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A card of six colours with names and yarn kinds, as a workshop keeps it.
std::string WriteCard(const TempDir& dir) {
  auto doc = std::make_unique<CDemoDoc>();
  auto image = std::make_unique<DesignImage>();
  image->Create(6, 2, 8);
  const uint32_t colours[] = {MakeColor(150, 20, 30), MakeColor(240, 230, 200), MakeColor(20, 30, 90),
                              MakeColor(200, 160, 40), MakeColor(40, 110, 60), MakeColor(10, 10, 10)};
  for (int i = 0; i < 6; ++i) {
    image->SetPaletteColorValue(i, colours[i]);
    image->RawRow(0)[i] = image->RawRow(1)[i] = uint8_t(i);
  }
  image->SetColorName(0, u"لاکی");
  image->SetColorMaterial(1, 1);
  image->SetXDPM(657);
  image->SetYDPM(657);
  doc->SetBackground(std::move(image));
  doc->carpetName = "کارت";
  doc->carpetNameLatin = "Card";
  const std::string path = dir.File("card.bmp");
  SilentPrompt prompt;
  CarpetSettings settings;
  EXPECT_TRUE(SaveDesignFile(*doc, path, settings, prompt));
  return path;
}

std::unique_ptr<CDemoDoc> Reopen(const std::string& path) {
  OpenResult r = OpenDesignFile(path, OpenContext{});
  return r.ok ? std::move(r.docs.front()) : nullptr;
}

TEST(CliTest, InfoReportsCardInTextAndJson) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  const CliRun text = Cli("info '" + card + "'", dir);
  ASSERT_EQ(text.status, 0) << text.output;
  EXPECT_NE(text.output.find("size: 6 x 2 knots, 8 bits per pixel"), std::string::npos);
  EXPECT_NE(text.output.find("46  تعداد گره در 7 سانت (رجشمار)"), std::string::npos);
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
  const CliRun run = Cli("convert '" + card + "' '" + dir.File("big.bmp") + "' --knots 12x4 --density 40 --unit 0", dir);
  ASSERT_EQ(run.status, 0) << run.output;
  auto doc = Reopen(dir.File("big.bmp"));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->Background()->GetWidth(), 12);
  EXPECT_EQ(doc->Background()->GetHeight(), 4);
  EXPECT_EQ(doc->Background()->GetXDPM(), 571);
  EXPECT_EQ(doc->Background()->ColorName(0), u"لاکی");
  EXPECT_TRUE(std::filesystem::exists(dir.File("big.bmp.ini")));
}

TEST(CliTest, MapPutsEveryPixelOnTheNearestCardColour) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  DesignImage picture;
  picture.Create(64, 48, 24);
  std::mt19937 rng(5);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) picture.SetPixelColor(x, y, rng() & 0xFFFFFF);
  std::string error;
  ASSERT_TRUE(SaveImageFile(dir.File("photo.png"), kTypePng, picture, {}, error));
  for (const char* metric : {"components", "lightness"}) {
    const std::string out = dir.File(std::string("woven-") + metric + ".bmp");
    const CliRun run = Cli("map '" + dir.File("photo.png") + "' --card '" + card + "' --metric " + metric + " -o '" + out + "'", dir);
    ASSERT_EQ(run.status, 0) << run.output;
    auto design = Reopen(out);
    auto cardDoc = Reopen(card);
    ASSERT_TRUE(design && cardDoc);
    const ColorMetric m = std::string(metric) == "lightness" ? ColorMetric::Lightness : ColorMetric::Components;
    int wrong = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        wrong += design->Background()->GetPixelIndex(x, y) !=
                 NearestCardColor(picture.GetPixelColor(x, y), *cardDoc->Background(),
                                  cardDoc->Slot(0).activeColors, m);
    EXPECT_EQ(wrong, 0) << metric;
    EXPECT_EQ(design->Background()->ColorName(0), u"لاکی");
    EXPECT_EQ(design->Background()->ColorMaterial(1), 1);
    EXPECT_EQ(design->Background()->GetXDPM(), 657);
  }
}

TEST(CliTest, FailuresWriteNothing) {
  TempDir dir;
  const std::string card = WriteCard(dir);
  const std::string out = dir.File("never.bmp");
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
  EXPECT_FALSE(std::filesystem::exists(out + ".ini"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("never.nk")));
}

}  // namespace
}  // namespace nilgo
