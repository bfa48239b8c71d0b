// TIFF through libtiff over a memory buffer. Every directory of the file is a frame. Palette
// images of up to 8 bits stay indexed; every other kind goes through libtiff's RGBA reader to
// 24 bits. Writing gives one directory, 8-bit palette or 24-bit RGB, deflate-compressed.
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/raster_rows.h"

namespace nilgo {

namespace {

// ReadRgba needs 4 bytes per pixel for its scratch raster, so this limit on one frame keeps that
// buffer at 1 GiB or less.
constexpr uint64_t kMaxPixels = uint64_t(1) << 28;
// Sum over all frames, so a file of many directories cannot exhaust memory either; each frame
// also carries its own colour card (some 64 KB), which bounds the count of tiny frames.
constexpr uint64_t kMaxTotalPixels = uint64_t(1) << 30;
constexpr int kMaxFrames = 1024;
// No TIFF compression (fax codes on bilevel rows come closest) turns one byte into more
// pixels than this, so a raster larger than the data could fill is refused before allocation.
constexpr uint64_t kMaxPixelsPerByte = 32768;
// Applies to each single allocation inside libtiff, not to their sum.
constexpr tmsize_t kMaxLibraryAllocation = tmsize_t(1) << 30;

// The file as libtiff sees it: reads from the input, or writes into a growing buffer.
struct TiffMemory {
  std::span<const uint8_t> input;
  // Null while reading. Size and Data choose between the two buffers by this pointer, and
  // WriteProc refuses to write without it.
  std::vector<uint8_t>* output = nullptr;
  // May lie past the end after a seek: ReadProc then returns 0 bytes, and WriteProc grows the
  // buffer to reach it.
  uint64_t pos = 0;
  char message[512] = "";

  uint64_t Size() const { return output ? output->size() : input.size(); }
  const uint8_t* Data() const { return output ? output->data() : input.data(); }
};

// The handle is the address OpenMemory gave to libtiff, so the TiffMemory must stay in place for
// as long as the TIFF is open.
TiffMemory& MemoryOf(thandle_t handle) { return *static_cast<TiffMemory*>(handle); }

// Near the end the count is cut to the bytes that remain, and at or past the end it is 0, so
// libtiff sees a short read as it would with a file.
tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
  TiffMemory& m = MemoryOf(handle);
  if (size <= 0 || m.pos >= m.Size()) return 0;
  const uint64_t n = std::min<uint64_t>(uint64_t(size), m.Size() - m.pos);
  std::memcpy(buffer, m.Data() + m.pos, size_t(n));
  m.pos += n;
  return tmsize_t(n);
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t size) {
  TiffMemory& m = MemoryOf(handle);
  if (m.output == nullptr || size < 0) return -1;
  const uint64_t end = m.pos + uint64_t(size);
  // Grows only when the write passes the current end, because libtiff also seeks back to patch
  // offsets in bytes already written. A gap left by a seek past the end is filled with zeros by
  // resize.
  if (end > m.output->size()) m.output->resize(size_t(end));
  std::memcpy(m.output->data() + m.pos, buffer, size_t(size));
  m.pos = end;
  return size;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  TiffMemory& m = MemoryOf(handle);
  uint64_t base = 0;
  if (whence == SEEK_CUR) base = m.pos;
  if (whence == SEEK_END) base = m.Size();
  const uint64_t target = base + offset;
  // The offset is unsigned, so a sum that wraps round comes out below base and is refused. The cap
  // of 2^40 bytes keeps a later write from asking for an absurd buffer size.
  if (target < base || target > (uint64_t(1) << 40)) return toff_t(-1);
  m.pos = target;
  return m.pos;
}

// Nothing to release: the caller owns the TiffMemory and reads the output and the message after
// the close.
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return MemoryOf(handle).Size(); }
// Returning 0 tells libtiff that the data cannot be mapped, so it fetches everything through
// ReadProc.
int MapProc(thandle_t, tdata_t*, toff_t*) { return 0; }
void UnmapProc(thandle_t, tdata_t, toff_t) {}

// Keeps the first error text of the handle; later ones are mostly consequences.
int OnTiffError(TIFF*, void* user, const char*, const char* format, va_list args) {
  auto* m = static_cast<TiffMemory*>(user);
  if (m->message[0] == '\0') std::vsnprintf(m->message, sizeof m->message, format, args);
  return 1;
}

// Warnings are swallowed and not stored, since Write takes any text in message as a failure. The
// return value of 1, here and in OnTiffError, keeps libtiff from calling its global handlers as
// well.
int OnTiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// Opens a TIFF over the memory object, which also receives the error text. The options are needed
// only during the open call, so they are freed straight after it. On failure the returned handle
// is empty and message may say why.
TiffHandle OpenMemory(TiffMemory& memory, const char* mode) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibraryAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options, OnTiffError, &memory);
  TIFFOpenOptionsSetWarningHandlerExtR(options, OnTiffWarning, &memory);
  TIFF* tif = TIFFClientOpenExt("memory", mode, &memory, ReadProc, WriteProc, SeekProc, CloseProc,
                                SizeProc, MapProc, UnmapProc, options);
  TIFFOpenOptionsFree(options);
  return TiffHandle(tif);
}

int ToDotsPerMetre(float resolution, uint16_t unit) {
  // Written as a negation so that NaN is refused too. The upper bound keeps the result inside an
  // int: 1e7 per centimetre becomes 1e9 per metre.
  if (!(resolution > 0) || resolution > 1e7f) return 0;
  // An inch is 0.0254 m, so 300 dots per inch become 11811 per metre. A unit that is neither inch
  // nor centimetre gives 0, which ReadResolution takes as unknown.
  if (unit == RESUNIT_INCH) return int(std::lround(resolution / 0.0254));
  if (unit == RESUNIT_CENTIMETER) return int(std::lround(resolution * 100.0));
  return 0;
}

// Turns the directory libtiff currently has loaded into one image. It moves to no other directory
// itself: the codec's Read loop does that and makes a new reader for each frame.
class TiffFrameReader {
 public:
  TiffFrameReader(TIFF* tif, TiffMemory& memory) : tif_(tif), memory_(memory) {}

  // Size limits come first, before any pixel buffer is allocated. totalPixels is the caller's
  // running sum over the frames of one file, so it must start at 0 and be passed on from frame to
  // frame.
  bool Read(DesignImage& image, uint64_t& totalPixels, std::string& error) {
    uint32_t width = 0, height = 0;
    TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &height);
    if (width == 0 || height == 0 || width > uint32_t(std::numeric_limits<int>::max()) ||
        height > uint32_t(std::numeric_limits<int>::max())) {
      error = "TIFF image has an invalid size";
      return false;
    }
    const uint64_t pixels = uint64_t(width) * height;
    if (pixels > kMaxPixels || totalPixels + pixels > kMaxTotalPixels) {
      error = "TIFF image is too large";
      return false;
    }
    // The extra 2^20 pixels let small images through whatever their byte counts say. With 100
    // stored bytes the limit is 3276800 + 1048576 = 4325376 pixels.
    if (pixels > kMaxPixelsPerByte * StoredBytes() + (uint64_t(1) << 20)) {
      error = "TIFF file is truncated: the image is larger than its data";
      return false;
    }
    totalPixels += pixels;
    const bool ok = IsIndexed() ? ReadIndexed(image, int(width), int(height), error)
                                : ReadRgba(image, int(width), int(height), error);
    if (!ok) return false;
    ReadResolution(image);
    return true;
  }

 private:
  // Adds up the compressed sizes of the strips or tiles. These counts come from the file and can
  // claim more than it holds, so the sum is capped at the file size and the loop stops once it
  // gets there.
  uint64_t StoredBytes() const {
    const uint32_t count = TIFFIsTiled(tif_) ? TIFFNumberOfTiles(tif_) : TIFFNumberOfStrips(tif_);
    uint64_t sum = 0;
    for (uint32_t i = 0; i < count && sum < memory_.Size(); ++i) {
      sum += TIFFGetStrileByteCount(tif_, i);
    }
    return std::min<uint64_t>(sum, memory_.Size());
  }

  // True only for layouts ReadIndexed can decode: one sample per pixel, in strips, because
  // scanline reads do not work on tiles, and with rows running left to right. Other palette images
  // go through ReadRgba and lose their indices.
  bool IsIndexed() const {
    uint16_t photometric = 0, bps = 1, spp = 1, planar = PLANARCONFIG_CONTIG;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    if (!TIFFGetField(tif_, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
    TIFFGetFieldDefaulted(tif_, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif_, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif_, TIFFTAG_ORIENTATION, &orientation);
    return photometric == PHOTOMETRIC_PALETTE && spp == 1 &&
           (bps == 1 || bps == 2 || bps == 4 || bps == 8) && planar == PLANARCONFIG_CONTIG &&
           !TIFFIsTiled(tif_) &&
           (orientation == ORIENTATION_TOPLEFT || orientation == ORIENTATION_BOTLEFT);
  }

  bool ReadIndexed(DesignImage& image, int width, int height, std::string& error) {
    uint16_t bps = 8, orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif_, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif_, TIFFTAG_ORIENTATION, &orientation);
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    // The three arrays belong to libtiff and must not be freed; each has 2^bps entries.
    if (!TIFFGetField(tif_, TIFFTAG_COLORMAP, &red, &green, &blue)) {
      error = "TIFF palette image has no colour map";
      return false;
    }
    const int colors = 1 << bps;
    // The map holds 16-bit values; some old writers stored 8-bit ones, recognisable because
    // no entry reaches 256.
    bool eightBitMap = true;
    for (int i = 0; i < colors; ++i) {
      if (red[i] > 255 || green[i] > 255 || blue[i] > 255) eightBitMap = false;
    }
    // A 16-bit entry keeps its high byte, so 65280 becomes 255, while an entry of an 8-bit map is
    // used as it is.
    const int shift = eightBitMap ? 0 : 8;
    if (!image.Create(width, height, 8)) {
      error = "TIFF image cannot be held: " + image.GetLastError();
      return false;
    }
    image.SetNumColors(colors);
    for (int i = 0; i < colors; ++i) {
      image.SetPaletteColor(i, RgbQuad{uint8_t(blue[i] >> shift), uint8_t(green[i] >> shift),
                                       uint8_t(red[i] >> shift), 0});
    }
    const tmsize_t lineSize = TIFFScanlineSize(tif_);
    // The unpacking below reads this many bytes from each line, so a shorter line would be
    // overrun. A width of 10 at 4 bits needs (40 + 7) / 8 = 5 bytes.
    if (lineSize < (tmsize_t(width) * bps + 7) / 8) {
      error = "TIFF file is damaged: bad scanline size";
      return false;
    }
    std::vector<uint8_t> line(static_cast<size_t>(lineSize));
    const int perByte = 8 / bps;
    const uint8_t mask = uint8_t((1 << bps) - 1);
    for (int r = 0; r < height; ++r) {
      // Rows are requested in stored order, whatever the orientation, because compressed strips
      // can only be decoded from front to back.
      if (TIFFReadScanline(tif_, line.data(), uint32_t(r), 0) < 0) {
        error = TextOr("TIFF file is damaged: a row cannot be read");
        return false;
      }
      const int y = orientation == ORIENTATION_BOTLEFT ? r : height - 1 - r;
      uint8_t* out = image.RawRow(y);
      if (bps == 8) {
        std::copy(line.begin(), line.begin() + width, out);
        continue;
      }
      for (int x = 0; x < width; ++x) {
        // The leftmost pixel sits in the highest bits. With 2 bits per pixel, x = 5 is the second
        // pixel of byte 1, so the shift is (4 - 1 - 1) * 2 = 4.
        const int shiftInByte = (perByte - 1 - x % perByte) * bps;
        out[x] = (line[size_t(x / perByte)] >> shiftInByte) & mask;
      }
    }
    return true;
  }

  bool ReadRgba(DesignImage& image, int width, int height, std::string& error) {
    char reason[1024] = "";
    if (!TIFFRGBAImageOK(tif_, reason)) {
      error = std::string("Unsupported TIFF image: ") + reason;
      return false;
    }
    std::vector<uint32_t> raster(size_t(width) * size_t(height));
    // Asking for a bottom-left origin gives the raster the image's own row order, so the copy
    // below needs no flip. The final 1 makes libtiff stop at the first decoding error instead of
    // returning a partly filled raster.
    if (!TIFFReadRGBAImageOriented(tif_, uint32_t(width), uint32_t(height), raster.data(),
                                   ORIENTATION_BOTLEFT, 1)) {
      error = TextOr("TIFF file is damaged: the image cannot be read");
      return false;
    }
    if (!image.Create(width, height, 24)) {
      error = "TIFF image cannot be held: " + image.GetLastError();
      return false;
    }
    for (int y = 0; y < height; ++y) {
      const uint32_t* src = raster.data() + size_t(y) * size_t(width);
      uint8_t* out = image.RawRow(y);
      for (int x = 0; x < width; ++x) {
        // libtiff packs each pixel into one 32-bit value; the macros pick out the channels, and
        // alpha is not copied.
        out[3 * x] = uint8_t(TIFFGetB(src[x]));
        out[3 * x + 1] = uint8_t(TIFFGetG(src[x]));
        out[3 * x + 2] = uint8_t(TIFFGetR(src[x]));
      }
    }
    return true;
  }

  // Resolution is optional and never fails a frame. Without an X value nothing is set, a missing Y
  // value follows X, and a value that converts to 0 leaves the image's own setting alone.
  void ReadResolution(DesignImage& image) const {
    float xres = 0, yres = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif_, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (!TIFFGetField(tif_, TIFFTAG_XRESOLUTION, &xres)) return;
    if (!TIFFGetField(tif_, TIFFTAG_YRESOLUTION, &yres)) yres = xres;
    const int xdpm = ToDotsPerMetre(xres, unit), ydpm = ToDotsPerMetre(yres, unit);
    if (xdpm > 0) image.SetXDPM(xdpm);
    if (ydpm > 0) image.SetYDPM(ydpm);
  }

  // Prefers libtiff's own error text to the fallback. Read empties message before each frame, so
  // the text cannot come from an earlier one.
  std::string TextOr(const char* fallback) const {
    return memory_.message[0] ? "TIFF file is damaged: " + std::string(memory_.message)
                              : std::string(fallback);
  }

  TIFF* tif_;
  TiffMemory& memory_;
};

// Tags have to be set before the first scanline is written, since libtiff fixes the layout at that
// point. Returns false as soon as a row or the directory fails; the reason, if libtiff gave one,
// is in the TiffMemory.
bool WriteTiff(TIFF* tif, const DesignImage& image) {
  const bool indexed = image.IsIndexed();
  const int width = image.GetWidth(), height = image.GetHeight();
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(indexed ? 1 : 3));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, indexed ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  // A libtiff built without deflate support still writes a valid file, only uncompressed.
  TIFFSetField(tif, TIFFTAG_COMPRESSION, TIFFIsCODECConfigured(COMPRESSION_ADOBE_DEFLATE)
                                             ? COMPRESSION_ADOBE_DEFLATE
                                             : COMPRESSION_NONE);
  // The suggested strip size depends on the width, sample layout and compression, so this must
  // come after those tags.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
  // Centimetres keep any whole knots-per-metre value exact: it is a count divided by 100.
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER);
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(image.GetXDPM() / 100.0));
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(image.GetYDPM() / 100.0));
  if (indexed) {
    // A TIFF colour map always has 2^bits entries; entries past the colour count go out as
    // the palette reports them.
    std::vector<uint16_t> red(kPaletteSize), green(kPaletteSize), blue(kPaletteSize);
    for (int i = 0; i < kPaletteSize; ++i) {
      const RgbQuad q = image.GetPaletteColor(i);
      // Multiplying by 257 spreads 0..255 over the full 0..65535, and the high byte is still the
      // original value: 128 becomes 32896, and 32896 >> 8 is 128. A non-zero component becomes at
      // least 257, so ReadIndexed does not mistake the map for an 8-bit one.
      red[i] = uint16_t(q.red * 257);
      green[i] = uint16_t(q.green * 257);
      blue[i] = uint16_t(q.blue * 257);
    }
    // libtiff copies the three arrays, so the vectors may go out of scope before the directory is
    // written.
    TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
  }
  std::vector<uint8_t> line(size_t(width) * (indexed ? 1 : 3));
  for (int r = 0; r < height; ++r) {
    const uint8_t* row = image.RawRow(codec_rows::RowFromTop(image, r));
    if (indexed) {
      std::copy(row, row + width, line.begin());
    } else {
      for (int x = 0; x < width; ++x) {
        // The image stores blue first, TIFF RGB stores red first.
        line[3 * x] = row[3 * x + 2];
        line[3 * x + 1] = row[3 * x + 1];
        line[3 * x + 2] = row[3 * x];
      }
    }
    if (TIFFWriteScanline(tif, line.data(), uint32_t(r), 0) < 0) return false;
  }
  return TIFFWriteDirectory(tif) != 0;
}

class TiffCodecImpl final : public ImageCodec {
 public:
  int Type() const override { return kTypeTiff; }

  // A damaged later directory ends the list: the frames before it are kept, so a file whose
  // tail is broken still opens. A damaged first frame fails the read.
  bool Read(std::span<const uint8_t> bytes, std::vector<DesignImage>& frames,
            std::string& error) const override {
    // Both byte orders are accepted, II for little-endian and MM for big-endian. Eight bytes is
    // the length of the classic TIFF header.
    if (bytes.size() < 8 || !((bytes[0] == 'I' && bytes[1] == 'I') ||
                              (bytes[0] == 'M' && bytes[1] == 'M'))) {
      error = "Not a TIFF file";
      return false;
    }
    TiffMemory memory;
    memory.input = bytes;
    // The m in the mode turns off memory mapping. memory is declared before tif so that it is
    // destroyed after it, as closing still uses the callbacks.
    TiffHandle tif = OpenMemory(memory, "rm");
    if (!tif) {
      error = std::string("TIFF file is damaged: ") +
              (memory.message[0] ? memory.message : "the header cannot be read");
      return false;
    }
    uint64_t totalPixels = 0;
    // Opening has already loaded the first directory, so the body runs once before
    // TIFFReadDirectory moves on to the next.
    do {
      // OnTiffError keeps only the first text, so an old one would hide the error of this frame.
      memory.message[0] = '\0';
      DesignImage image;
      std::string frameError;
      if (!TiffFrameReader(tif.get(), memory).Read(image, totalPixels, frameError)) {
        if (frames.empty()) {
          error = frameError;
          return false;
        }
        break;
      }
      frames.push_back(std::move(image));
    } while (int(frames.size()) < kMaxFrames && TIFFReadDirectory(tif.get()));
    return true;
  }

  bool Write(const DesignImage& image, const WriteOptions&, std::vector<uint8_t>& out,
             std::string& error) const override {
    if (image.GetBpp() != 8 && image.GetBpp() != 24) {
      error = "TIFF: only 8-bit and 24-bit images can be written";
      return false;
    }
    out.clear();
    TiffMemory memory;
    memory.output = &out;
    TiffHandle tif = OpenMemory(memory, "w");
    const bool ok = tif && WriteTiff(tif.get(), image);
    // Closing can still flush data and report an error, so the handle is closed before message is
    // checked and before out is handed back.
    tif.reset();
    if (!ok || memory.message[0] != '\0') {
      error = std::string("TIFF: ") +
              (memory.message[0] ? memory.message : "the image could not be written");
      // A failed write leaves no partial file in the caller's buffer.
      out.clear();
      return false;
    }
    return true;
  }
};

}  // namespace

// The codec keeps no state between calls, so one shared instance, built on the first call, serves
// every caller.
const ImageCodec& TiffCodec() {
  static const TiffCodecImpl codec;
  return codec;
}

}  // namespace nilgo
