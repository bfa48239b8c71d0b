#pragma once
// The plan file of the third-generation audio map reader: an 8-bit BMP whose knots are stored
// scrambled under a decoy colour table, followed by a trailer with the carpet identifier, the
// first knot's real index, the carpet's name, the audio-plan comment and the real colour table.
// A plain picture viewer shows grey noise; only a reader that knows the transform gets the
// design back. The writer and the reader below share every constant, so each plan written
// here reads back knot for knot.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/imaging/design_image.h"
#include "core/model/carpet_identifier.h"

namespace nilgo {

inline constexpr size_t kPlanPixelOffset = 1078;
inline constexpr size_t kPlanNameUnits = 128;
inline constexpr size_t kPlanCommentUnits = 1280;
// "check", identifier, first index, reserved, name, comment, check value, colour table.
inline constexpr size_t kPlanTrailerSize = 5 + 4 + 1 + 4 + 2 * kPlanNameUnits +
                                           2 * kPlanCommentUnits + 4 + 4 * kPaletteSize;

// The comment's check value: kPlanMultiplier rolled over its UTF-16 units.
uint32_t CommentCheckValue(std::u16string_view comment);

struct PlanFile {
  std::vector<uint8_t> bytes;
  uint32_t carpetId = 0;
};

// The whole file for an 8-bit design. The name and the comment are cut to their fields; the
// comment's check value covers all of it.
PlanFile BuildPlanFile(const DesignImage& image, std::u16string_view carpetName,
                       std::u16string_view comment);
// "PLN0" + the first six characters of the identifier's text + "A", then the first byte of the
// MD5 digest of that text as two upper-case hexadecimal digits.
std::string PlanIdentifier(uint32_t carpetId);

// Writes the plan file at path in one step (nothing of an old file is lost when it fails) and
// returns the carpet identifier; nothing and error on failure.
std::optional<uint32_t> WritePlanFile(const std::string& path, const DesignImage& image,
                                      std::u16string_view carpetName, std::u16string_view comment,
                                      std::string& error);

struct PlanContent {
  DesignImage image;         // knots, palette with its reserved bytes, colour count, densities
  std::u16string carpetName;  // up to the first zero unit of its field
  std::u16string comment;     // as stored: at most 1280 units
  uint32_t carpetId = 0;
  uint32_t commentCheck = 0;
};

// Reads a plan file back. A plain BMP (no marker, no "check" trailer), a truncated file or one
// whose knots do not give the identifier it carries is refused with the reason.
bool ReadPlanFile(std::span<const uint8_t> bytes, PlanContent& out, std::string& error);

}  // namespace nilgo
