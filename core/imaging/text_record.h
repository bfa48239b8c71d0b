#pragma once
// The text tool's settings: what to write, in which font and colours, and the optional rounded
// background behind it. The program keeps one record for the whole run; the text dialog edits
// a copy of it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/imaging/ccolor.h"

namespace nilgo {

// The text field holds at most this many UTF-16 code units.
inline constexpr size_t kMaxTextUnits = 4095;

enum TextAlignment : int { kTextAlignLeft = 0, kTextAlignCenter = 1, kTextAlignRight = 2 };

struct TextFont {
  std::string faceName = "Times New Roman";  // UTF-8
  // Kept as the profile gives it; glyphs are chosen by the text itself, so drawing ignores it.
  int charSet = 238;
  // 0 = the face's regular weight, otherwise 1..1000 (400 regular, 700 bold).
  int weight = 0;
  bool italic = false;
  bool underline = false;
  // Height of a line of text in knots: 24 knots reads well on a border without filling it.
  int height = 24;
  friend bool operator==(const TextFont&, const TextFont&) = default;
};

// Shortens text to kMaxTextUnits code units, never leaving half of a surrogate pair.
std::u16string_view ClampText(std::u16string_view text);

class TextRecord {
 public:
  const std::u16string& Text() const { return text_; }
  // Anything longer than the field is cut, so the record never holds more than it can keep.
  void SetText(std::u16string_view text) { text_ = ClampText(text); }

  TextFont font;
  uint32_t textColor = MakeColor(255, 255, 160);  // colour value, R in the low byte
  int alignment = kTextAlignCenter;               // TextAlignment
  bool smoothing = true;                          // soft (antialiased) letter edges
  bool backgroundOn = true;
  uint32_t backgroundColor = MakeColor(0, 80, 160);
  // 0..1, and the dialog's slider calls it transparency: 0 is a solid background, 1 lets the
  // design show through completely. So a background switched on with the stored 0 is fully seen.
  double backgroundOpacity = 0;
  int cornerRounding = 25;  // 0..50: the corner radius as a percentage of font.height

  friend bool operator==(const TextRecord&, const TextRecord&) = default;

 private:
  std::u16string text_;
};

}  // namespace nilgo
