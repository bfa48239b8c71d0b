/*
 * Raster checks and setup shared by the small codecs; a failed check returns false and leaves a
 * message that starts with the caller's format name.
 */
#include "core/imaging/codecs/small_codec_util.h"

namespace nilgo::codec_util {

bool CreateFrame(DesignImage& image, int64_t width, int64_t height, int bpp, const char* format,
                 std::string& error) {
  if (width <= 0 || height <= 0) {
    error = std::string(format) + ": invalid image size";
    return false;
  }
  if (uint64_t(width) * uint64_t(height) > kMaxPixels) {
    error = std::string(format) + ": image dimensions too large";
    return false;
  }
  if (!image.Create(int(width), int(height), bpp)) {
    error = std::string(format) + ": " + image.GetLastError();
    return false;
  }
  return true;
}

void SetGreyPalette(DesignImage& image, int count) {
  image.SetNumColors(count);
  for (int i = 0; i < count; ++i) {
    // Multiplying before dividing keeps both ends of the ramp exact: a count of 4 gives 0, 85,
    // 170, 255. A count of 1 gives black and avoids dividing by zero.
    const uint8_t level = count > 1 ? uint8_t(i * 255 / (count - 1)) : 0;
    SetRgb(image, i, level, level, level);
  }
}

bool CheckWritable(const DesignImage& image, const char* format, std::string& error) {
  if (!image.IsValid()) {
    error = std::string(format) + ": no image to write";
    return false;
  }
  if (image.GetBpp() != 8 && image.GetBpp() != 24) {
    error = std::string(format) + ": only 8-bit and 24-bit images can be written";
    return false;
  }
  return true;
}

}  // namespace nilgo::codec_util
