#pragma once
// The one table of image codecs, by type id, and the load and save entry points that the
// program, the command-line tool and the tests share. Each codec lives in its own file and is
// reached through its factory function below, so adding a format touches only its own file.
//
// Decoded 8-bit frames carry their raster, palette and colour count; their colour cards are
// not rebuilt here (the document does that once the frame is chosen).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/imaging/codecs/codec.h"

namespace nilgo {

// Codec factories, one per format file (bmp_codec.cpp, tga_codec.cpp, ...).
const ImageCodec& BmpCodec();
const ImageCodec& GifCodec();
const ImageCodec& JpegCodec();
const ImageCodec& PngCodec();
const ImageCodec& IcoCodec();
const ImageCodec& TiffCodec();
const ImageCodec& TgaCodec();
const ImageCodec& PcxCodec();
const ImageCodec& WbmpCodec();
const ImageCodec& Jp2Codec();  // JPEG 2000 file (type 11)
const ImageCodec& JpcCodec();  // JPEG 2000 code stream (type 12)
const ImageCodec& PgxCodec();
const ImageCodec& PnmCodec();
const ImageCodec& RasCodec();
const ImageCodec& SkaCodec();
const ImageCodec& WmfCodec();  // reads Windows metafiles only

// The codec of a type id, or nullptr for a type that has none (MNG, the carpet file,
// the text design: those have their own readers or none at all).
const ImageCodec* CodecForType(int type);

inline constexpr const char* kUnsupportedFormatError = "Unsupported file format";
inline constexpr const char* kNoEncoderError = "Encode: Unknown format";

// Decodes every frame of an image held in memory. On failure frames is empty and error holds
// the reason ("Unsupported file format" for a type with no reader).
bool DecodeImage(std::span<const uint8_t> bytes, int type, std::vector<DesignImage>& frames,
                 std::string& error);
bool LoadImageFile(const std::string& path, int type, std::vector<DesignImage>& frames,
                   std::string& error);

// Encodes one image completely in memory ("Encode: Unknown format" for a type with no writer).
bool EncodeImage(const DesignImage& image, int type, const WriteOptions& options,
                 std::vector<uint8_t>& out, std::string& error);
// Encodes first and then replaces the file in one step, so a failed encode or a failed write
// leaves any existing file as it was.
bool SaveImageFile(const std::string& path, int type, const DesignImage& image,
                   const WriteOptions& options, std::string& error);

}  // namespace nilgo
