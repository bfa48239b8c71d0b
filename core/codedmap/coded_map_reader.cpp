/*
 * Parses coded-map text in one forward pass and writes the listed knots straight into an indexed
 * image. Reader keeps the current row, colour and last knot as its state: a row mark resets the
 * colour, a colour mark resets the last knot, and a knot or run is checked against all three
 * before it is written. The first fault stops the pass and is stored with its position.
 * DesignFromCodedMap wraps this for a new design: it makes a blank one on the card, has the text
 * read into it and rebuilds the colour card afterwards.
 */
#include "core/codedmap/coded_map_reader.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/colorcard/map_onto_card.h"
#include "core/util/text.h"

namespace nilgo {

namespace {

// A number past every row and knot a design can have, short of the int's limit.
constexpr int64_t kNumberLimit = 1'000'000'000;

// Serves a single Read call: the row state is never reset to its start. It holds references and a
// view of the text, so the text, image, card colours and error must outlive it.
class Reader {
 public:
  Reader(std::string_view text, DesignImage& image, const CardColors& onCard, CodedMapError& error)
      : text_(text),
        image_(image),
        onCard_(onCard),
        error_(error),
        width_(image.GetWidth()),
        height_(image.GetHeight()),
        knotRow_(size_t(width_), 0) {}

  // The first byte of each item picks the branch, and each branch moves p forward or returns, so
  // the loop ends. Rows written before a fault stay in the image.
  bool Read() {
    const char* const begin = text_.data();
    const char* const end = begin + text_.size();
    const char* p = begin;
    // An editor's byte-order mark is no part of the text; columns count after it.
    if (text_.starts_with(kUtf8ByteOrderMark)) lineStart_ = p += kUtf8ByteOrderMark.size();
    while (p < end) {
      const char c = *p;
      if (c == ' ' || c == '\t') {
        ++p;
      } else if (c == '\n') {
        NewLine(++p);
      } else if (c == '\r') {
        // CR LF, a lone CR and a lone LF each count as one line end, so line numbers agree
        // whichever of them the text uses.
        ++p;
        if (p < end && *p == '\n') ++p;
        NewLine(p);
      } else if (DigitHere(p, end)) {
        // Kept so that a fault in the number or run is reported at its first digit, not where
        // reading stopped.
        const char* start = p;
        int64_t first = 0;
        if (!Number(p, end, first)) return false;
        int64_t last = first;
        // The dash must follow the first number directly: "5-8" is a run, while in "5 - 8" the
        // dash is met on its own and refused as an unexpected character.
        if (p < end && *p == '-') {
          ++p;
          if (!DigitHere(p, end)) return Fail(p, "a run of knots needs its last knot after \"-\"");
          if (!Number(p, end, last)) return false;
        }
        if (!Knots(start, first, last)) return false;
      } else if (c == '*' || c == '/') {
        const char* start = p++;
        int64_t n = 0;
        if (!DigitHere(p, end))
          return Fail(start, c == '*' ? "a row mark \"*\" needs its row number"
                                      : "a colour mark \"/\" needs its colour number");
        if (!Number(p, end, n)) return false;
        if (!(c == '*' ? RowMark(start, n) : ColorMark(start, n))) return false;
      } else {
        char what[64];
        // The cast matters where char is signed, since bytes from 0x80 up would otherwise be
        // negative. Such bytes and control characters are shown in hex because they would not
        // print readably.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
          std::snprintf(what, sizeof what, "unexpected byte 0x%02X", static_cast<unsigned char>(c));
        else
          std::snprintf(what, sizeof what, "unexpected character \"%c\"", c);
        return Fail(p, what);
      }
    }
    // RowMark admits rows only in sequence, so row_ is also the number of rows seen. With a height
    // of 5 and row_ at 3, row 4 is reported; an empty text reports row 1.
    if (row_ < height_) return Fail(end, "row " + std::to_string(row_ + 1) + " is missing; the design has " +
                                             std::to_string(height_) + " rows");
    return true;
  }

 private:
  void NewLine(const char* lineStart) {
    ++line_;
    lineStart_ = lineStart;
  }

  // Whether a digit starts at p: ASCII, Persian or Arabic-Indic, as a Persian keyboard types them.
  static bool DigitHere(const char* p, const char* end) {
    int value = 0;
    return DigitAt(std::string_view(p, size_t(end - p)), value) > 0;
  }

  // Reads the digits at p; refuses a number no design can reach.
  bool Number(const char*& p, const char* end, int64_t& n) {
    // Callers check DigitHere first, because without a digit this would succeed with 0. The limit
    // is tested after each digit, so n stays below ten times the limit, far inside int64_t, and an
    // accepted number also fits an int. Leading zeros are harmless.
    const char* start = p;
    n = 0;
    int digit = 0;
    while (const int length = DigitAt(std::string_view(p, size_t(end - p)), digit)) {
      n = n * 10 + digit;
      p += length;
      if (n >= kNumberLimit) return Fail(start, "the number is too large");
    }
    return true;
  }

  bool RowMark(const char* at, int64_t n) {
    const std::string r = std::to_string(n);
    if (n < 1) return Fail(at, "row 0 is no row; rows count from 1");
    if (n > height_) return Fail(at, "row " + r + " beyond the height " + std::to_string(height_));
    // Together with the next check this leaves row_ + 1 as the only acceptable number. After row
    // 2, a 2 or 1 is called a repeat and a 4 reports row 3 as missing.
    if (n <= row_) return Fail(at, "row " + r + " appears twice");
    if (n > row_ + 1) return Fail(at, "row " + std::to_string(row_ + 1) + " is missing before row " + r);
    row_ = int(n);
    rowKnots_ = image_.RawRow(row_ - 1);
    // Back to no colour, so knots cannot be listed under the previous row's colour and the new row
    // may begin with any colour on the card.
    color_ = 0;
    lastKnot_ = 0;
    colorsInRow_.fill(false);
    return true;
  }

  bool ColorMark(const char* at, int64_t n) {
    const std::string c = std::to_string(n);
    if (row_ == 0) return Fail(at, "colour " + c + " comes before any row mark \"*\"");
    // The range tests must come first, since they guard the array index of the card lookup.
    if (n < 1 || n > kPaletteSize || !onCard_[size_t(n - 1)])
      return Fail(at, "colour " + c + " not on the card");
    // Tested before the order so that a repeat gets the more exact message: after colours 2 and 5,
    // another 2 "appears twice", while a 3 is out of order.
    if (colorsInRow_[size_t(n - 1)])
      return Fail(at, "colour " + c + " appears twice in row " + std::to_string(row_));
    if (n < color_)
      return Fail(at, "colour " + c + " after colour " + std::to_string(color_) +
                          "; colours ascend within a row");
    color_ = int(n);
    colorsInRow_[size_t(n - 1)] = true;
    // Knots ascend only within one colour, so the next colour may start again at the left.
    lastKnot_ = 0;
    return true;
  }

  bool Knots(const char* at, int64_t first, int64_t last) {
    const std::string k = std::to_string(first);
    // A colour is only ever set inside a row, so color_ == 0 also covers the case of no row; the
    // message then tells the two apart.
    if (color_ == 0)
      return Fail(at, row_ == 0 ? "knot " + k + " comes before any row mark \"*\""
                                : "knot " + k + " comes before any colour mark \"/\" of row " +
                                      std::to_string(row_));
    if (first < 1) return Fail(at, "knot 0 is no knot; knots count from 1");
    if (last < first)
      return Fail(at, "the run " + k + "-" + std::to_string(last) + " runs backwards");
    // The message names the first knot that is really too far: at width 100, the run 98-105 names
    // 105 and the run 103-105 names 103.
    if (last > width_)
      return Fail(at, "knot " + std::to_string(first > width_ ? first : last) + " beyond the width " +
                          std::to_string(width_));
    // Also catches a knot repeated at once under the same colour: "5 5" fails here, while a knot
    // already listed under another colour is found by the stamp below.
    if (first <= lastKnot_)
      return Fail(at, "knot " + k + " after knot " + std::to_string(lastKnot_) +
                          "; knots ascend within a colour");
    const uint8_t index = uint8_t(color_ - 1);
    // Knots count from 1 and the raster from 0: the run 3-5 under colour 2 writes index 1 at x =
    // 2, 3 and 4. If a knot in the middle of a run is already taken, those before it have been
    // written.
    for (int x = int(first) - 1; x < int(last); ++x) {
      // A knot is stamped with the row that listed it, so a second listing in the same row is
      // found without clearing anything between rows.
      if (knotRow_[size_t(x)] == row_)
        return Fail(at, "knot " + std::to_string(x + 1) + " appears twice in row " + std::to_string(row_));
      knotRow_[size_t(x)] = row_;
      rowKnots_[x] = index;
    }
    lastKnot_ = int(last);
    return true;
  }

  // Always returns false, so callers can return its result directly. The position must lie on the
  // current line, because the column is the byte distance from lineStart_; a Persian digit
  // therefore counts as two columns.
  bool Fail(const char* at, std::string text) {
    error_.line = line_;
    error_.column = int(at - lineStart_) + 1;
    error_.text = std::move(text);
    return false;
  }

  // Must be declared before lineStart_, whose initialiser reads it, just as width_ must come
  // before knotRow_, which is sized from it.
  std::string_view text_;
  DesignImage& image_;
  const CardColors& onCard_;
  CodedMapError& error_;
  const int width_, height_;
  int line_ = 1;
  const char* lineStart_ = text_.data();
  // In all three, 0 means none yet, which works because rows, colours and knots are numbered from
  // 1.
  int row_ = 0, color_ = 0, lastKnot_ = 0;
  uint8_t* rowKnots_ = nullptr;
  CardColors colorsInRow_{};
  // Per knot, the last row that listed it; 0 matches no row, so every knot starts free.
  std::vector<int> knotRow_;
};

}  // namespace

std::string CodedMapError::Describe() const {
  if (line == 0) return text;
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + text;
}

// Entry i stands for colour number i + 1, the numbering ColorMark looks up. Indices outside the
// palette are skipped so they cannot write past the array.
CardColors CardColorsOf(const CDemoDoc& card) {
  CardColors on{};
  for (const int i : card.ColorCardList())
    if (i >= 0 && i < kPaletteSize) on[size_t(i)] = true;
  return on;
}

bool ReadCodedMap(std::string_view text, DesignImage& image, const CardColors& onCard,
                  CodedMapError& error) {
  // The reader stores palette indices through raw row pointers, so the image must be indexed
  // before a Reader is built on it.
  if (!image.IsValid() || !image.IsIndexed()) {
    error = {1, 1, "the design has no colour card"};
    return false;
  }
  return Reader(text, image, onCard, error).Read();
}

std::unique_ptr<DesignImage> DesignFromCodedMap(std::string_view text, const CDemoDoc& card,
                                                int width, int height, CodedMapError& error) {
  const DesignImage* cardImage = card.Background();
  if (!cardImage || !cardImage->IsValid() || !cardImage->IsIndexed()) {
    error = {0, 0, "a true-colour picture, with no colour card to take the colours from"};
    return nullptr;
  }
  std::string why;
  // Width and height fall back to the card's design independently, so a caller may give just one
  // of them; negative values fall back as well.
  auto design = BlankDesignOnCard(*cardImage, width > 0 ? width : cardImage->GetWidth(),
                                  height > 0 ? height : cardImage->GetHeight(), why);
  if (!design) {
    error = {0, 0, why};
    return nullptr;
  }
  // A design that was only partly filled is released on this return, so the caller never receives
  // half a text.
  if (!ReadCodedMap(text, *design, CardColorsOf(card), error)) return nullptr;
  // The reader writes raw rows, which leaves the knot counts of the card behind until this
  // rebuild.
  design->RebuildColorCard();
  return design;
}

}  // namespace nilgo
