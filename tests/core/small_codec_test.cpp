// The small image formats: every writer read back by its reader, hand-built files of the
// variants our writers never produce, and damaged files that must fail cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/jpeg2000_codec.h"
#include "test_images.h"

namespace nilgo {
namespace {

using Bytes = std::vector<uint8_t>;
using CodecFn = const ImageCodec& (*)();
using testing::Knots;
using testing::Rows;

// Holding function pointers instead of codec objects lets the table be constexpr and leaves the
// codecs to be fetched when a test runs. The tests for empty images, empty input and fuzzer files
// walk this list, so a new small codec has to be added here to be covered by them.
constexpr CodecFn kSmallCodecs[] = {TgaCodec, PcxCodec, PnmCodec, RasCodec, WbmpCodec,
                                    IcoCodec, SkaCodec, PgxCodec, Jp2Codec, JpcCodec};

// ---- building bytes -----------------------------------------------------------------------

Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Parts are joined in the order given, without padding or separators, so a file's layout can be
// read straight from the call. A braced list of numbers becomes one part with one byte per number.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The low byte goes first and bits above the sixteenth are dropped: 0x7C00 becomes 00 7C.
Bytes Le16(unsigned v) { return {uint8_t(v), uint8_t(v >> 8)}; }
Bytes Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
// The high byte goes first, as Sun raster headers and JPEG 2000 size fields need it.
Bytes Be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
// The parentheses choose the constructor that takes a count and a value; braces would be read as a
// list of two elements.
Bytes Zeros(size_t n) { return Bytes(n, 0); }

// The 18-byte TGA header.
Bytes TgaHeader(int type, int mapType, int mapLength, int mapBits, int w, int h, int bits,
                int descriptor) {
  // The id length, the first map index and both origins are zero, so the colour map or the pixels
  // follow the header directly. Descriptor 0x20 means that the top row is stored first, 0 that the
  // bottom row is.
  return Cat({{0, uint8_t(mapType), uint8_t(type)},
              Le16(0),
              Le16(mapLength),
              {uint8_t(mapBits)},
              Le16(0),
              Le16(0),
              Le16(w),
              Le16(h),
              {uint8_t(bits), uint8_t(descriptor)}});
}

// The 128-byte PCX header; the 16-entry header palette gives entry i the colour (16i, 0, 255-16i).
Bytes PcxHeader(int bits, int planes, int w, int h, int bytesPerLine, int dpi = 100) {
  // The format stores the window's first and last column and row, both inclusive, so a width of 3
  // is written as 0 and 2. The four bytes before the window are the signature, version, run-length
  // flag and bits per plane.
  Bytes out = Cat({{0x0A, 5, 1, uint8_t(bits)},
                   Le16(0),
                   Le16(0),
                   Le16(w - 1),
                   Le16(h - 1),
                   Le16(dpi),
                   Le16(dpi)});
  // The palette fills bytes 16 to 63. The plane count then has to land at offset 65, which is why
  // one reserved byte is pushed before it.
  for (int i = 0; i < 16; ++i) out.insert(out.end(), {uint8_t(16 * i), 0, uint8_t(255 - 16 * i)});
  out.push_back(0);
  out.push_back(uint8_t(planes));
  Bytes rest = Cat({Le16(bytesPerLine), Le16(1)});
  out.insert(out.end(), rest.begin(), rest.end());
  out.resize(128, 0);
  return out;
}

Bytes RasHeader(uint32_t w, uint32_t h, uint32_t depth, uint32_t type, uint32_t mapType,
                uint32_t mapLength) {
  // Eight big-endian words make up 32 bytes. The fifth, the data length, is left at 0, so a reader
  // must work out the amount of pixel data from the size and depth.
  return Cat({Be32(0x59A66A95), Be32(w), Be32(h), Be32(depth), Be32(0), Be32(type), Be32(mapType),
              Be32(mapLength)});
}

// ---- building and comparing images ------------------------------------------------------

enum class Source { kColours, kGrey, kBilevel };

// A picture whose odd width exercises every row padding rule; noisy pixels defeat run-length
// coding so that cutting the file in half always cuts into the pixels.
DesignImage MakePicture(int bpp, Source source, int w = 21, int h = 11) {
  // The seed is fixed, so two calls with the same arguments build the same picture and a failure
  // can be repeated.
  DesignImage image;
  image.Create(w, h, bpp);
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The byte is taken from bits 16 to 23 because the low bits of such a generator repeat after
    // very short periods; the lowest one merely alternates.
    return uint8_t(seed >> 16);
  };
  if (bpp == 8) {
    for (int i = 0; i < 256; ++i) {
      // The members run blue, green, red, reserved. Green is 255 - i and so differs in every
      // entry, which means that a wrong index also shows up as a wrong colour. The products wrap
      // at 256: entry 30 has blue 330 - 256 = 74.
      RgbQuad q{uint8_t(i * 11), uint8_t(255 - i), uint8_t(i * 37), 0};
      if (source == Source::kGrey) q = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
      // Entry 0 is black and the others are white, matching the knots below, which are 0 or 1.
      // Cutting the palette to two colours afterwards leaves just that pair.
      if (source == Source::kBilevel) q = i == 0 ? RgbQuad{} : RgbQuad{255, 255, 255, 0};
      image.SetPaletteColor(i, q);
    }
    if (source == Source::kBilevel) image.SetNumColors(2);
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* row = image.RawRow(y);
    for (int x = 0; x < w; ++x) {
      const uint8_t v = next();
      if (bpp == 8) {
        row[x] = source == Source::kBilevel ? v & 1 : v;
        continue;
      }
      uint8_t* p = row + 3 * x;
      // Two channels are noise and the third is a ramp, so swapped channels do not go unnoticed.
      // At the default size the ramp reaches 20 × 12 + 10 = 250; in wider pictures it wraps.
      if (source == Source::kColours) {
        p[0] = v;
        p[1] = next();
        p[2] = uint8_t(x * 12 + y);
      } else {
        // All three channels get the same level, since a grey format can return nothing else; for
        // bilevel pictures that level is 0 or 255.
        const uint8_t level = source == Source::kGrey ? v : (v & 1) * 255;
        p[0] = p[1] = p[2] = level;
      }
    }
  }
  return image;
}

// The colour of a knot without the reserved byte.
uint32_t Rgb(const DesignImage& image, int x, int y) {
  return image.GetPixelColor(x, y) & 0xFFFFFF;
}

// The sizes are asserted first because the loops run over the expected size and would otherwise
// ask the actual image for knots it lacks. A failed assertion leaves this helper but not the
// calling test.
void ExpectSameColours(const DesignImage& expected, const DesignImage& actual) {
  ASSERT_EQ(actual.GetWidth(), expected.GetWidth());
  ASSERT_EQ(actual.GetHeight(), expected.GetHeight());
  for (int y = 0; y < expected.GetHeight(); ++y)
    for (int x = 0; x < expected.GetWidth(); ++x)
      ASSERT_EQ(Rgb(actual, x, y), Rgb(expected, x, y)) << "knot " << x << "," << y;
}

// A reader that succeeds with no frame or with several counts as a failure here, with a message of
// its own. The output image is assigned only on success.
bool ReadOne(CodecFn codec, const Bytes& bytes, DesignImage& image, std::string& error) {
  std::vector<DesignImage> frames;
  if (!codec().Read(bytes, frames, error)) return false;
  if (frames.size() != 1) {
    error = "expected one frame";
    return false;
  }
  image = std::move(frames[0]);
  return true;
}

// An ASSERT cannot be used in a function that returns a value, so a failed read is recorded and
// the caller goes on with an empty image. The checks that follow in the test may then fail as
// well.
DesignImage MustRead(CodecFn codec, const Bytes& bytes) {
  DesignImage image;
  std::string error;
  EXPECT_TRUE(ReadOne(codec, bytes, image, error)) << error;
  return image;
}

// ---- round trips ------------------------------------------------------------------------

struct RoundTrip {
  const char* name;
  // Compared and called as a function, so a row can be copied freely without owning a codec.
  CodecFn codec;
  int bpp;            // of the image written
  Source source;      // what the format can hold without loss
  int readBpp;        // of the image read back
  bool keepsIndexes;  // knots and palette come back as written
};

// clang-format off
const RoundTrip kRoundTrips[] = {
    // name    codec    bpp  source          read  indexes kept
    {"tga8",   TgaCodec,   8,  Source::kColours,  8,   true },
    {"tga24",  TgaCodec,  24,  Source::kColours, 24,   false},
    {"pcx8",   PcxCodec,   8,  Source::kColours,  8,   true },
    {"pcx24",  PcxCodec,  24,  Source::kColours, 24,   false},
    {"pnm8",   PnmCodec,   8,  Source::kColours, 24,   false},  // the format has no palette
    {"pnm24",  PnmCodec,  24,  Source::kColours, 24,   false},
    {"ras8",   RasCodec,   8,  Source::kColours,  8,   true },
    {"ras24",  RasCodec,  24,  Source::kColours, 24,   false},
    {"wbmp8",  WbmpCodec,  8,  Source::kBilevel,  8,   true },
    {"wbmp24", WbmpCodec, 24,  Source::kBilevel,  8,   false},
    {"ico8",   IcoCodec,   8,  Source::kColours,  8,   true },
    {"ico24",  IcoCodec,  24,  Source::kColours, 24,   false},
    {"ska8",   SkaCodec,   8,  Source::kColours,  8,   true },
    {"pgx8",   PgxCodec,   8,  Source::kGrey,     8,   true },
    {"pgx24",  PgxCodec,  24,  Source::kGrey,     8,   false},
    {"jp2_8",  Jp2Codec,   8,  Source::kColours, 24,   false},  // through the palette
    {"jp2_24", Jp2Codec,  24,  Source::kColours, 24,   false},
    {"jpc8",   JpcCodec,   8,  Source::kColours, 24,   false},  // through the palette
    {"jpc24",  JpcCodec,  24,  Source::kColours, 24,   false},
};
// clang-format on

TEST(SmallCodecRoundTrip, WriteThenReadGivesTheSameKnots) {
  // Colours are compared for each format, because a paletted picture may come back as 24-bit, as
  // pnm8 does. Indexes and palette are compared in addition where the row says that they survive.
  for (const RoundTrip& t : kRoundTrips) {
    SCOPED_TRACE(t.name);
    const DesignImage source = MakePicture(t.bpp, t.source);
    Bytes file;
    std::string error;
    ASSERT_TRUE(t.codec().Write(source, WriteOptions{}, file, error)) << error;
    DesignImage back;
    ASSERT_TRUE(ReadOne(t.codec, file, back, error)) << error;
    EXPECT_EQ(back.GetBpp(), t.readBpp);
    ExpectSameColours(source, back);
    if (!t.keepsIndexes) continue;
    for (int y = 0; y < source.GetHeight(); ++y)
      for (int x = 0; x < source.GetWidth(); ++x)
        ASSERT_EQ(back.GetPixelIndex(x, y), source.GetPixelIndex(x, y)) << x << "," << y;
    // The loop stops at the shorter palette, since a format may return a different number of
    // entries than was written. The mask leaves out the reserved byte, which the icon test below
    // covers.
    for (int i = 0; i < back.GetNumColors() && i < source.GetNumColors(); ++i)
      ASSERT_EQ(back.GetPaletteColorValue(i) & 0xFFFFFF, source.GetPaletteColorValue(i) & 0xFFFFFF)
          << "palette entry " << i;
  }
}

// Icon palettes have four bytes per entry. The whole value is compared here, without the mask used
// in the general round trip.
TEST(SmallCodecRoundTrip, IconKeepsTheReservedByteOfDisabledSlots) {
  DesignImage source = MakePicture(8, Source::kColours);
  source.SetPaletteColorValue(200, kDisabledColor);
  Bytes file;
  std::string error;
  ASSERT_TRUE(IcoCodec().Write(source, {}, file, error)) << error;
  const DesignImage back = MustRead(IcoCodec, file);
  EXPECT_EQ(back.GetPaletteColorValue(200), kDisabledColor);
}

// The two files are read crosswise, each by the codec of the other kind, so the content must
// decide how a file is decoded and not the type it was opened under. The signature checks first
// prove that the two writers really produce different kinds.
TEST(SmallCodecRoundTrip, JpegTwoThousandReadsEitherKindUnderEitherType) {
  const DesignImage source = MakePicture(24, Source::kColours);
  Bytes jp2, j2k;
  std::string error;
  ASSERT_TRUE(Jp2Codec().Write(source, {}, jp2, error)) << error;
  ASSERT_TRUE(JpcCodec().Write(source, {}, j2k, error)) << error;
  EXPECT_EQ(jp2[4], 'j');   // a JP2 signature box
  EXPECT_EQ(j2k[0], 0xFF);  // a bare code stream starts with SOC
  ExpectSameColours(source, MustRead(Jp2Codec, j2k));
  ExpectSameColours(source, MustRead(JpcCodec, jp2));
}

// The error is cleared between attempts; otherwise the text of one refusal would satisfy the check
// for the next.
TEST(SmallCodecRoundTrip, RefusedWritesSayWhy) {
  Bytes file;
  std::string error;
  EXPECT_FALSE(SkaCodec().Write(MakePicture(24, Source::kColours), {}, file, error));
  EXPECT_NE(error.find("8-bit"), std::string::npos) << error;
  error.clear();
  // An icon directory has one byte for the width, in which 0 stands for 256, so 257 is the first
  // width that does not fit.
  EXPECT_FALSE(IcoCodec().Write(MakePicture(8, Source::kColours, 257, 2), {}, file, error));
  EXPECT_FALSE(error.empty());
  for (CodecFn codec : kSmallCodecs) {
    error.clear();
    EXPECT_FALSE(codec().Write(DesignImage{}, {}, file, error));
    EXPECT_FALSE(error.empty());
  }
}

// ---- hand-built files -------------------------------------------------------------------

TEST(SmallCodecFiles, PnmTextGreyMapWithComments) {
  // Comments stand between header fields and also after a sample, and the last sample is on a line
  // of its own. Line breaks thus have no meaning for the reader beyond ending a comment.
  const Bytes file = Text("P2\n# made by hand\n3 2\n# maximum follows\n15\n0 5 10\n15 3 # x\n 7\n");
  const DesignImage image = MustRead(PnmCodec, file);
  ASSERT_EQ(image.GetBpp(), 8);
  // 15 steps scaled to 255, rounded; the grey palette maps index n to level n.
  EXPECT_EQ(image.GetPixelIndex(0, 1), 0);
  // Sample 5 of 15 gives 5 × 255 / 15 = 85. The file runs from the top down while y counts from
  // the bottom, so the first three samples are found at y = 1.
  EXPECT_EQ(image.GetPixelIndex(1, 1), 85);
  EXPECT_EQ(image.GetPixelIndex(2, 1), 170);
  EXPECT_EQ(image.GetPixelIndex(0, 0), 255);
  EXPECT_EQ(image.GetPixelIndex(1, 0), 51);
  EXPECT_EQ(image.GetPixelIndex(2, 0), 119);
  EXPECT_EQ(image.GetPaletteColorValue(119), MakeColor(119, 119, 119));
}

TEST(SmallCodecFiles, PnmBitmapsTextAndBinary) {
  // Text bits need no separators; a set bit is black, index 1.
  const DesignImage text = MustRead(PnmCodec, Text("P1\n# bits\n4 2\n0110\n1 0 0 1\n"));
  EXPECT_EQ(Knots(text), Rows({"0110", "1001"}));
  EXPECT_EQ(text.GetPaletteColorValue(1), MakeColor(0, 0, 0));
  EXPECT_EQ(text.GetPaletteColorValue(0), MakeColor(255, 255, 255));
  // Ten pixels take two bytes: 0xC0 supplies 11000000 and 0x40 supplies 01, followed by six
  // padding bits that must be ignored.
  const DesignImage binary = MustRead(PnmCodec, Cat({Text("P4\n10 1\n"), {0xC0, 0x40}}));
  EXPECT_EQ(Knots(binary), Rows({"1100000001"}));
}

// Samples above a maximum of 255 take two bytes, high byte first. 0x8000 scales to 32768 × 255 /
// 65535, just over 127.5, so 128 requires rounding; truncation would give 127. The P3 text shows
// that plain blanks are enough to separate the header fields.
TEST(SmallCodecFiles, PnmSixteenBitAndTextPixmaps) {
  const DesignImage wide =
      MustRead(PnmCodec, Cat({Text("P6\n1 1\n65535\n"), {0xFF, 0xFF, 0x00, 0x00, 0x80, 0x00}}));
  EXPECT_EQ(Rgb(wide, 0, 0), MakeColor(255, 0, 128));
  const DesignImage text = MustRead(PnmCodec, Text("P3 2 1 255 255 0 0  0 0 255"));
  EXPECT_EQ(Rgb(text, 0, 0), MakeColor(255, 0, 0));
  EXPECT_EQ(Rgb(text, 1, 0), MakeColor(0, 0, 255));
}

// A binary anymap is read from its file a row at a time: no read asks for much more than the
// header's look-ahead, however large the picture, and the picture equals the one decoded from
// memory. Counted through a stdio stream whose reads are recorded.
TEST(SmallCodecFiles, PnmFilesAreReadRowByRow) {
  struct Case {
    const char* name;
    int format;
    unsigned maxValue, width, height;
  };
  // The rows take 5,000, 2,000, 4,000, 6,000 and 12,000 bytes, so the smallest picture holds
  // 300,000 bytes of pixels. With a maximum of 4095 the noise can exceed the maximum, and both
  // ways of reading must treat such samples alike.
  const Case cases[] = {
      {"P4 bits", 4, 1, 40000, 60},
      {"P5 grey, 8 bits", 5, 255, 2000, 200},
      {"P5 grey, 16 bits", 5, 65535, 2000, 100},
      {"P6 colour, 8 bits", 6, 255, 2000, 100},
      {"P6 colour, 16 bits", 6, 4095, 2000, 60},
  };
  // The state shared by the two stream hooks. They are lambdas without captures, as a C function
  // pointer requires, and reach this object through the cookie.
  struct Counted {
    const Bytes* bytes;
    size_t at = 0;
    size_t largestRead = 0;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t channels = c.format == 6 ? 3 : 1;
    // P4 packs eight pixels into a byte and rounds each row up; the others use one byte per
    // sample, or two once the maximum is above 255. For 40,000 bits that is 5,000 bytes.
    const size_t rowBytes =
        c.format == 4 ? (c.width + 7) / 8 : c.width * channels * (c.maxValue > 255 ? 2 : 1);
    Bytes file = Text("P" + std::to_string(c.format) + "\n# look-ahead\n" + std::to_string(c.width) +
                      " " + std::to_string(c.height) + "\n" +
                      (c.format == 4 ? "" : std::to_string(c.maxValue) + "\n"));
    uint32_t seed = 7;
    for (size_t i = 0; i < rowBytes * c.height; ++i) file.push_back(uint8_t((seed = seed * 1103515245 + 12345) >> 16));
    // Keeps the test meaningful: a file of more than 262,144 bytes read in one go would clearly
    // break the limit on a single read checked below.
    ASSERT_GT(file.size(), size_t(4 * 64 * 1024));

    Counted counted{&file};
    cookie_io_functions_t io{};
    io.read = [](void* cookie, char* buffer, size_t size) -> ssize_t {
      auto* f = static_cast<Counted*>(cookie);
      // Records the size asked for, not the size delivered, since the latter shrinks near the end
      // of the file and would hide a large request.
      f->largestRead = std::max(f->largestRead, size);
      // At the end of the data this becomes 0, which stdio takes as end of file.
      const size_t n = std::min(size, f->bytes->size() - f->at);
      std::copy_n(f->bytes->data() + f->at, n, buffer);
      f->at += n;
      return ssize_t(n);
    };
    // The offset is both input and output: it arrives relative to the chosen base and must leave
    // as the new absolute position.
    io.seek = [](void* cookie, off64_t* offset, int whence) -> int {
      auto* f = static_cast<Counted*>(cookie);
      const off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off64_t(f->at) : off64_t(f->bytes->size());
      f->at = size_t(base + *offset);
      *offset = off64_t(f->at);
      return 0;
    };
    // This is a GNU extension. The stream keeps a pointer to the counter and through it to the
    // file bytes, so both must outlive the stream.
    std::FILE* stream = fopencookie(&counted, "rb", io);
    ASSERT_NE(stream, nullptr);
    std::vector<DesignImage> streamed, whole;
    std::string error;
    const bool read = PnmCodec().ReadFile(stream, file.size(), streamed, error);
    // Closed before the result is asserted, because a failed assertion returns at once and would
    // leave the stream open.
    std::fclose(stream);
    ASSERT_TRUE(read) << error;
    // The bound is 65,536 + 8,192 = 73,728 bytes, well under the size of any picture in the table.
    EXPECT_LE(counted.largestRead, size_t(64 * 1024 + 8192));
    ASSERT_TRUE(PnmCodec().Read(file, whole, error)) << error;
    ASSERT_EQ(streamed.size(), 1u);
    // The raw buffers are compared, so any row padding has to agree as well as the visible pixels.
    EXPECT_EQ(streamed[0].RawPixels(), whole[0].RawPixels());
    EXPECT_EQ(streamed[0].GetBpp(), c.format == 6 ? 24 : 8);
  }
}

// In a packet's first byte the top bit marks a run and the low seven bits hold the count less one,
// so 0x82 is a run of three and 0x02 announces three literal pixels. Colours are stored blue
// first. The top row comes first, hence y = 1 for the red run.
TEST(SmallCodecFiles, TgaRunLengthTrueColourTopLeft) {
  const Bytes file = Cat({TgaHeader(10, 0, 0, 0, 3, 2, 24, 0x20),
                          {0x82, 0, 0, 255},                              // run: three red
                          {0x02, 255, 0, 0, 0, 255, 0, 255, 255, 255}});  // blue, green, white
  const DesignImage image = MustRead(TgaCodec, file);
  ASSERT_EQ(image.GetBpp(), 24);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(Rgb(image, x, 1), MakeColor(255, 0, 0));
  EXPECT_EQ(Rgb(image, 0, 0), MakeColor(0, 0, 255));
  EXPECT_EQ(Rgb(image, 1, 0), MakeColor(0, 255, 0));
  EXPECT_EQ(Rgb(image, 2, 0), MakeColor(255, 255, 255));
}

// The run of three fills the top row and the first pixel of the next, so a decoder that restarts
// its packets at each row would go wrong. The literal packet 0x00 then supplies the one remaining
// pixel.
TEST(SmallCodecFiles, TgaRunLengthColourMappedRunCrossesRows) {
  const Bytes file =
      Cat({TgaHeader(9, 1, 2, 24, 2, 2, 8, 0x20), {0, 0, 0, 255, 255, 255}, {0x82, 1, 0x00, 0}});
  const DesignImage image = MustRead(TgaCodec, file);
  EXPECT_EQ(Knots(image), Rows({"11", "10"}));
  EXPECT_EQ(image.GetNumColors(), 2);
  EXPECT_EQ(image.GetPaletteColorValue(1), MakeColor(255, 255, 255));
}

TEST(SmallCodecFiles, TgaSixteenBitBottomLeft) {
  // 0x7C00 is full red in A1R5G5B5; rows are stored bottom first.
  const Bytes file = Cat({TgaHeader(2, 0, 0, 0, 1, 2, 16, 0), Le16(0x7C00), Le16(0x001F)});
  const DesignImage image = MustRead(TgaCodec, file);
  // The five bits of a channel have to be stretched so that 31 becomes 255; a plain shift by three
  // would stop at 248.
  EXPECT_EQ(Rgb(image, 0, 0), MakeColor(255, 0, 0));
  EXPECT_EQ(Rgb(image, 0, 1), MakeColor(0, 0, 255));
}

TEST(SmallCodecFiles, PcxRunLengthWithTailPalette) {
  // The byte 0x0C introduces the 256-colour palette, which forms the last 769 bytes of the file
  // together with it. The header palette must not be used for such a picture.
  Bytes palette = {0x0C};
  for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {uint8_t(i), uint8_t(255 - i), 7});
  // Row 0 (top): a run of three 5s and the pad byte; row 1: 0xC7 must be coded as a run of one.
  const Bytes file =
      Cat({PcxHeader(8, 1, 3, 2, 4), {0xC3, 5, 0x00, 0xC1, 0xC7, 1, 0xC2, 2}, palette});
  const DesignImage image = MustRead(PcxCodec, file);
  ASSERT_EQ(image.GetBpp(), 8);
  // The literal is split because a hex escape takes in as many hex digits as follow, and would
  // swallow the "12".
  EXPECT_EQ(Knots(image), Rows({"555",
                                "\xF7"
                                "12"}));  // '0' + 0xC7 wraps to 0xF7
  EXPECT_EQ(image.GetPaletteColorValue(0xC7), MakeColor(0xC7, 255 - 0xC7, 7));
  // 100 / 0.0254 gives 3937 dots per metre.
  EXPECT_EQ(image.GetXDPM(), 3937);  // 100 dots per inch
}

// Each plane supplies one bit of the index, the first plane the lowest. 0xAA, 0xCC, 0xF0 and 0
// give the leftmost pixel 1 + 2 + 4 = 7, the next 2 + 4 = 6 and so on down to 0. Bytes from 0xC0
// up would look like run counts, so 0xCC and 0xF0 are coded as runs of one, and each plane ends
// with a pad byte.
TEST(SmallCodecFiles, PcxSixteenColoursInFourPlanes) {
  const Bytes file =
      Cat({PcxHeader(1, 4, 8, 1, 2), {0xAA, 0, 0xC1, 0xCC, 0, 0xC1, 0xF0, 0, 0x00, 0}});
  const DesignImage image = MustRead(PcxCodec, file);
  EXPECT_EQ(Knots(image), Rows({"76543210"}));
  EXPECT_EQ(image.GetNumColors(), 16);
  EXPECT_EQ(image.GetPaletteColorValue(7), MakeColor(112, 0, 255 - 112));
}

// 0x80 0x03 0x01 repeats the value 1 for 3 + 1 = 4 pixels, and 0x80 0x00 stands for a single 0x80.
// The final zero pads the five-byte row to an even length. The colour map is stored by channel,
// two reds, two greens and two blues, so entry 1 is (20, 40, 60).
TEST(SmallCodecFiles, RasByteEncodedWithColourMap) {
  const Bytes file = Cat({RasHeader(5, 1, 8, 2, 1, 6),
                          {10, 20, 30, 40, 50, 60},
                          {0x80, 0x03, 0x01, 0x80, 0x00, 0x00}});
  const DesignImage image = MustRead(RasCodec, file);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(image.GetPixelIndex(x, 0), 1);
  EXPECT_EQ(image.GetPixelIndex(4, 0), 0x80);
  EXPECT_EQ(image.GetPaletteColorValue(1), MakeColor(20, 40, 60));
}

// In this type the pad byte comes first and is followed by red, green and blue, while the standard
// type stores blue before red.
TEST(SmallCodecFiles, RasThirtyTwoBitRgbType) {
  const Bytes file = Cat({RasHeader(1, 1, 32, 3, 0, 0), {0, 255, 128, 0}});
  EXPECT_EQ(Rgb(MustRead(RasCodec, file), 0, 0), MakeColor(255, 128, 0));
}

// Sizes are stored seven bits to a byte, with the top bit set when more follow: 0x81 0x02 is 1 ×
// 128 + 2 = 130. That row takes 17 bytes, and bit 0x40 of the last one is pixel 128 + 1.
TEST(SmallCodecFiles, WbmpMultiByteWidth) {
  Bytes rows(17, 0);
  rows[0] = 0x80;   // x = 0 white
  rows[16] = 0x40;  // x = 129 white
  const DesignImage image = MustRead(WbmpCodec, Cat({{0, 0, 0x81, 0x02, 0x01}, rows}));
  ASSERT_EQ(image.GetWidth(), 130);
  EXPECT_EQ(image.GetPixelIndex(0, 0), 1);
  EXPECT_EQ(image.GetPixelIndex(1, 0), 0);
  EXPECT_EQ(image.GetPixelIndex(129, 0), 1);
  EXPECT_EQ(image.GetPaletteColorValue(1), MakeColor(255, 255, 255));
}

Bytes OneBitIconDib() {
  // The header gives height 4 for a picture of 2 rows, because an icon's bitmap counts the mask
  // rows too. Rows are padded to four bytes, so the block comes to 40 + 8 + 8 + 8 = 64 bytes.
  return Cat({Le32(40),
              Le32(2),
              Le32(4),
              Le16(1),
              Le16(1),
              Le32(0),
              Le32(0),
              Le32(0),
              Le32(0),
              Le32(0),
              Le32(0),
              {10, 20, 30, 0, 200, 100, 50, 0x69},  // palette, blue first
              {0x40, 0, 0, 0, 0x80, 0, 0, 0},
              Zeros(8)});  // bottom row first, then the mask
}

TEST(SmallCodecFiles, IconOneBitWithMask) {
  const Bytes dib = OneBitIconDib();
  // The directory takes 6 + 16 = 22 bytes, which is the offset given for the bitmap.
  const Bytes file = Cat({Le16(0),
                          Le16(1),
                          Le16(1),
                          {2, 2, 2, 0},
                          Le16(1),
                          Le16(1),
                          Le32(uint32_t(dib.size())),
                          Le32(22),
                          dib});
  const DesignImage image = MustRead(IcoCodec, file);
  EXPECT_EQ(Knots(image), Rows({"10", "01"}));
  EXPECT_EQ(image.GetPaletteColor(1), (RgbQuad{200, 100, 50, 0x69}));
}

// The 48 × 48 entry outranks the readable 2 × 2 bitmap, and the reader must report it instead of
// falling back to the smaller one. The bitmap starts at 6 + 2 × 16 = 38 and the PNG bytes at 38 +
// 64 = 102.
TEST(SmallCodecFiles, IconWithLargestImageInPngIsRefused) {
  const Bytes dib = OneBitIconDib();
  const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0};
  const uint32_t dibAt = 6 + 2 * 16;
  const Bytes file = Cat({Le16(0),
                          Le16(1),
                          Le16(2),  //
                          {2, 2, 2, 0},
                          Le16(1),
                          Le16(1),
                          Le32(uint32_t(dib.size())),
                          Le32(dibAt),
                          {48, 48, 0, 0},
                          Le16(1),
                          Le16(32),
                          Le32(uint32_t(png.size())),
                          Le32(dibAt + uint32_t(dib.size())),
                          dib,
                          png});
  std::vector<DesignImage> frames;
  std::string error;
  EXPECT_FALSE(IcoCodec().Read(file, frames, error));
  EXPECT_NE(error.find("PNG"), std::string::npos) << error;
}

// LM means low byte first and the minus sign marks signed samples. 0xF800 is -2048 and 0x07FF is
// 2047, the two ends of the twelve-bit range, so they must map to 0 and 255.
TEST(SmallCodecFiles, PgxSignedTwelveBitLittleEndian) {
  const DesignImage image =
      MustRead(PgxCodec, Cat({Text("PG LM -12 2 1\n"), Le16(0xF800), Le16(0x07FF)}));
  EXPECT_EQ(image.GetPixelIndex(0, 0), 0);
  EXPECT_EQ(image.GetPixelIndex(1, 0), 255);
}

// The pixels follow an eight-byte header and 768 palette bytes, red first. Byte 6 is therefore the
// red of entry 2, and its 9 is taken without scaling.
TEST(SmallCodecFiles, SkaLayout) {
  Bytes palette(768, 0);
  palette[3 * 2] = 9;
  const DesignImage image =
      MustRead(SkaCodec, Cat({Le16(2), Le16(2), Le32(0), palette, {1, 2, 3, 4}}));
  EXPECT_EQ(Knots(image), Rows({"12", "34"}));
  EXPECT_EQ(image.GetPaletteColorValue(2), MakeColor(9, 0, 0));
}

// ---- damaged files ----------------------------------------------------------------------

struct Damaged {
  const char* name;
  CodecFn codec;
  Bytes bytes;
};

// A bare code stream of a small picture whose size fields claim another size and tiling.
Bytes J2kClaiming(uint32_t width, uint32_t height, uint32_t tileWidth, uint32_t tileHeight) {
  Bytes file;
  std::string error;
  JpcCodec().Write(MakePicture(24, Source::kColours, 8, 8), {}, file, error);
  // Overwrites four bytes in place, so the file keeps its length and the coded data stays that of
  // an 8 × 8 picture whatever the header claims.
  const auto put = [&file](size_t at, uint32_t v) {
    const Bytes b = Be32(v);
    std::copy(b.begin(), b.end(), file.begin() + at);
  };
  // After SOC, SIZ, Lsiz and Rsiz: image width and height at 8 and 12, tile size at 24 and 28.
  put(8, width);
  put(12, height);
  // Tile sizes can be set apart from the picture so that a tiny file can claim many tiles: 1000 ×
  // 1000 in tiles of 8 × 8 makes 125 × 125 = 15,625.
  put(24, tileWidth);
  put(28, tileHeight);
  return file;
}

std::vector<Damaged> DamagedFiles() {
  std::vector<Damaged> cases;
  for (CodecFn codec : kSmallCodecs) cases.push_back({"empty", codec, {}});
  // The header claims 65535 × 65535 pixels of three bytes, nearly 12.9 billion bytes, with no
  // pixel data behind it. The case "tga header cut" reuses its first ten bytes.
  const Bytes tgaHuge = TgaHeader(2, 0, 0, 0, 65535, 65535, 24, 0);
  const Bytes pcxHuge = PcxHeader(8, 3, 65535, 65535, 65535);
  // The run cases overshoot by count: 0x83 announces four pixels in a TGA row of two, and 0x80
  // 0x09 ten bytes in a RAS picture two wide. The cut cases promise more than they hold, as with
  // the 16 × 16 WBMP that needs 32 bytes and has one. The icon heights are doubled for the mask,
  // so 200000 stands for 100000 rows.
  cases.insert(
      cases.end(),
      {
          {"tga header cut", TgaCodec, Bytes(tgaHuge.begin(), tgaHuge.begin() + 10)},
          {"tga huge", TgaCodec, tgaHuge},
          {"tga rle huge", TgaCodec, Cat({TgaHeader(10, 0, 0, 0, 65535, 65535, 24, 0), Zeros(40)})},
          {"tga rle run past end", TgaCodec,
           Cat({TgaHeader(10, 0, 0, 0, 2, 1, 24, 0), {0x83, 1, 2, 3}})},
          {"tga map cut", TgaCodec, Cat({TgaHeader(1, 1, 256, 24, 2, 2, 8, 0), Zeros(20)})},
          {"tga bad type", TgaCodec, Cat({TgaHeader(7, 0, 0, 0, 1, 1, 8, 0), Zeros(4)})},
          {"pcx huge", PcxCodec, pcxHuge},
          {"pcx rle run past end", PcxCodec, Cat({PcxHeader(8, 1, 1, 1, 1), {0xFF, 0}})},
          {"pcx rle cut", PcxCodec, Cat({PcxHeader(8, 1, 200, 2, 200), {0xFF, 0, 0xFF, 0, 0xFF}})},
          {"pcx line too short", PcxCodec, Cat({PcxHeader(8, 1, 100, 1, 10), Zeros(200)})},
          {"pnm huge", PnmCodec, Text("P6\n100000 100000\n255\n\x01\x02")},
          {"pnm cut", PnmCodec, Text("P6\n1000 1000\n255\nabc")},
          {"pnm bad sample", PnmCodec, Text("P2\n2 1\n255\n1 x ")},
          {"pnm maximum too big", PnmCodec, Text("P3\n1 1\n70000\n1 2 3")},
          {"pnm zero maximum", PnmCodec, Text("P5\n1 1\n0\n\x01")},
          {"pnm width overflow", PnmCodec, Text("P5\n99999999999 1\n255\n\x01")},
          {"pnm not pnm", PnmCodec, Text("P9\n1 1\n")},
          {"ras huge", RasCodec, Cat({RasHeader(0x7FFFFFFF, 0x7FFFFFFF, 8, 1, 0, 0), Zeros(8)})},
          {"ras map cut", RasCodec, Cat({RasHeader(1, 1, 8, 1, 1, 0xFFFFFFFF), Zeros(8)})},
          {"ras rle run past end", RasCodec,
           Cat({RasHeader(2, 1, 8, 2, 0, 0), {0x80, 0x09, 0x01}})},
          {"ras rle huge", RasCodec, Cat({RasHeader(16000, 16000, 8, 2, 0, 0), Zeros(16)})},
          {"ras depth", RasCodec, Cat({RasHeader(1, 1, 7, 1, 0, 0), Zeros(8)})},
          {"wbmp type", WbmpCodec, Bytes{1, 0, 1, 1, 0}},
          {"wbmp huge", WbmpCodec, Bytes{0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0}},
          {"wbmp endless number", WbmpCodec, Bytes{0, 0, 0x81, 0x81, 0x81, 0x81, 0x81, 0x01, 1}},
          {"wbmp cut", WbmpCodec, Bytes{0, 0, 16, 16, 0xFF}},
          {"ico no images", IcoCodec, Cat({Le16(0), Le16(1), Le16(0)})},
          {"ico directory cut", IcoCodec, Cat({Le16(0), Le16(1), Le16(3), Zeros(20)})},
          {"ico data outside file", IcoCodec,
           Cat({Le16(0), Le16(1), Le16(1), {2, 2, 2, 0}, Le16(1), Le16(1), Le32(60), Le32(5000)})},
          {"ico bitmap huge", IcoCodec,
           Cat({Le16(0),
                Le16(1),
                Le16(1),
                {0, 0, 0, 0},
                Le16(1),
                Le16(24),
                Le32(40),
                Le32(22),
                Le32(40),
                Le32(100000),
                Le32(200000),
                Le16(1),
                Le16(24),
                Zeros(24)})},
          {"ico bitmap cut", IcoCodec,
           Cat({Le16(0),
                Le16(1),
                Le16(1),
                {0, 0, 0, 0},
                Le16(1),
                Le16(24),
                Le32(48),
                Le32(22),
                Le32(40),
                Le32(256),
                Le32(512),
                Le16(1),
                Le16(24),
                Zeros(32)})},
          {"ska huge", SkaCodec, Cat({Le16(65535), Le16(65535), Le32(0), Zeros(768 + 10)})},
          {"ska palette cut", SkaCodec, Cat({Le16(1), Le16(1), Le32(0), Zeros(100)})},
          {"ska palette kind", SkaCodec, Cat({Le16(1), Le16(1), Le32(7), Zeros(769)})},
          {"pgx huge", PgxCodec, Text("PG ML +8 100000 100000\n\x01")},
          {"pgx depth", PgxCodec, Text("PG ML +40 1 1\n\x01\x02\x03\x04\x05")},
          {"pgx endianness", PgxCodec, Text("PG XX +8 1 1\n\x01")},
          {"pgx cut", PgxCodec, Text("PG ML +16 4 4\n\x01\x02")},
          {"jp2 garbage", Jp2Codec, Text("\xFF\x4F\xFF\x51 not a code stream at all")},
          {"jp2 box garbage", Jp2Codec,
           Cat({{0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A}, Zeros(30)})},
          {"jpc huge", JpcCodec, J2kClaiming(20000, 20000, 20000, 20000)},
          {"jpc more tiles than bytes", JpcCodec, J2kClaiming(1000, 1000, 8, 8)},
          {"jpc not jpeg 2000", JpcCodec, Text("GIF89a")},
      });
  return cases;
}

// Failing is not enough: the reader must also leave a message. The string is new for each case, so
// no earlier text can stand in for it.
TEST(SmallCodecDamaged, EveryDamagedFileFailsWithAReason) {
  for (const Damaged& d : DamagedFiles()) {
    SCOPED_TRACE(d.name);
    std::vector<DesignImage> frames;
    std::string error;
    EXPECT_FALSE(d.codec().Read(d.bytes, frames, error));
    EXPECT_FALSE(error.empty());
  }
}

// The limit counts decoded bytes, 8 × 8 × 3 = 192. At 191 the file is refused and at exactly 192
// it is read, so the ceiling itself is still allowed. Looking for "too large" tells this refusal
// from a decoding error.
TEST(SmallCodecDamaged, JpegTwoThousandCeilingIsCheckedBeforeDecoding) {
  const auto codec = MakeJpeg2000Codec(kTypeJpc, 8 * 8 * 3 - 1);
  std::vector<DesignImage> frames;
  std::string error;
  EXPECT_FALSE(codec->Read(J2kClaiming(8, 8, 8, 8), frames, error));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
  const auto roomy = MakeJpeg2000Codec(kTypeJpc, 8 * 8 * 3);
  EXPECT_TRUE(roomy->Read(J2kClaiming(8, 8, 8, 8), frames, error)) << error;
}

TEST(SmallCodecDamaged, EveryWrittenFileCutInHalfFails) {
  for (const RoundTrip& t : kRoundTrips) {
    SCOPED_TRACE(t.name);
    Bytes file;
    std::string error;
    // The 40 × 30 picture has 1,200 knots, more than the 768 bytes of a full three-byte palette,
    // so half the length of a paletted file does not end inside a leading palette.
    ASSERT_TRUE(t.codec().Write(MakePicture(t.bpp, t.source, 40, 30), {}, file, error)) << error;
    file.resize(file.size() / 2);
    std::vector<DesignImage> frames;
    error.clear();
    EXPECT_FALSE(t.codec().Read(file, frames, error));
    EXPECT_FALSE(error.empty());
  }
}

// Inputs the fuzzer once broke a reader with; every reader must take each of them calmly.
TEST(SmallCodecDamaged, FuzzerFindingsStayFixed) {
  const std::filesystem::path dir = std::filesystem::path(NILGO_TEST_DATA) / "fuzz";
  // The folder is optional; without it the test is reported as skipped and not as passed.
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no findings recorded";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each input goes to every codec, whichever one it was found with. A successful read is
    // accepted too; what is required is that a refusal gives a reason.
    for (CodecFn codec : kSmallCodecs) {
      std::vector<DesignImage> frames;
      std::string error;
      if (!codec().Read(bytes, frames, error)) {
        EXPECT_FALSE(error.empty());
      }
    }
  }
}

}  // namespace
}  // namespace nilgo
