#pragma once
// A print surface with fixed font metrics that records what is drawn, so page breaks and
// positions can be asserted exactly. Every visible character of a font of size s (tenths of a
// point) is 2·s wide and a line is 4·s high; the direction marks take no room, as in a real
// font.
#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/imaging/design_image.h"
#include "core/print/surface.h"

namespace nilgo::testing {

struct DrawCall {
  enum Kind { kBeginPage, kEndPage, kText, kTextBox, kLine, kFill, kRectangle, kImage, kPixels };
  Kind kind = kText;
  int page = 0;
  PageRect box{};  // text: x, y in left, top; line: the two ends
  std::string text;
  unsigned flags = 0;
  int fontSize = 0;
  uint32_t color = 0;  // text: its colour; line: the pen's; fill: the fill's
  int penWidth = 0;    // line and rectangle: the pen's width
  PixelBlock pixels;   // pixels: the block, stretched over box
  PageRect clip{};     // pixels: the part of the box drawn
  friend bool operator==(const DrawCall&, const DrawCall&) = default;
};

class RecordingSurface : public Surface {
 public:
  static constexpr int kA4Width = 20991;
  static constexpr int kA4Height = 29703;

  explicit RecordingSurface(int width = kA4Width, int height = kA4Height)
      : width_(width), height_(height) {}

  static int CharWidth(int size) { return 2 * size; }
  static int LineHeight(int size) { return 4 * size; }

  // Visible characters: UTF-8 lead bytes, less the direction marks U+200E, U+200F, U+202A..E.
  static int VisibleChars(std::string_view text) {
    int n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if ((c & 0xC0) == 0x80) continue;
      if (c == 0xE2 && i + 2 < text.size()) {
        const unsigned char b1 = static_cast<unsigned char>(text[i + 1]);
        const unsigned char b2 = static_cast<unsigned char>(text[i + 2]);
        if ((b1 == 0x80 && (b2 == 0x8E || b2 == 0x8F || (b2 >= 0xAA && b2 <= 0xAE)))) continue;
      }
      ++n;
    }
    return n;
  }

  int PageWidth() const override { return width_; }
  int PageHeight() const override { return height_; }
  void BeginPage(int page) override {
    page_ = page;
    Add(DrawCall::kBeginPage, {}, {});
  }
  void EndPage() override { Add(DrawCall::kEndPage, {}, {}); }
  void SetFont(const PrintFont& font) override {
    font_ = font;
    ++fontChanges;
  }
  TextExtent MeasureText(std::string_view text) override {
    ++measures;
    return {VisibleChars(text) * CharWidth(font_.size), LineHeight(font_.size)};
  }
  // Greedy breaking at spaces; every line feed starts a new line, a final one adds none.
  int MeasureWrappedHeight(std::string_view text, int width) override {
    int lines = 0;
    std::string paragraph;
    std::istringstream in{std::string(text)};
    while (std::getline(in, paragraph)) {
      ++lines;
      std::istringstream words(paragraph);
      std::string word;
      int used = 0;
      while (words >> word) {
        const int w = VisibleChars(word) * CharWidth(font_.size);
        const int space = used ? CharWidth(font_.size) : 0;
        if (used && used + space + w > width) {
          ++lines;
          used = w;
        } else {
          used += space + w;
        }
      }
    }
    return lines * LineHeight(font_.size);
  }
  void DrawText(int x, int y, std::string_view text, unsigned align) override {
    DrawCall& call = Add(DrawCall::kText, {x, y, x, y}, std::string(text));
    call.flags = align;
    call.color = textColor_;
  }
  void DrawTextBox(const PageRect& box, std::string_view text, unsigned flags) override {
    DrawCall& call = Add(DrawCall::kTextBox, box, std::string(text));
    call.flags = flags;
    call.color = textColor_;
  }
  void SetTextColor(uint32_t color) override { textColor_ = color; }
  void SetPen(const Pen& pen) override { pen_ = pen; }
  void SetBrush(uint32_t color) override { brush_ = color; }
  void DrawLine(int x1, int y1, int x2, int y2) override {
    DrawCall& call = Add(DrawCall::kLine, {x1, y1, x2, y2}, {});
    call.color = pen_.color;
    call.penWidth = pen_.width;
  }
  void FillRect(const PageRect& box, uint32_t color) override {
    Add(DrawCall::kFill, box, {}).color = color;
  }
  void DrawRectangle(const PageRect& box) override {
    DrawCall& call = Add(DrawCall::kRectangle, box, {});
    call.color = brush_;
    call.penWidth = pen_.width;
  }
  void DrawImage(const PageRect& box, const DesignImage& image) override {
    Add(DrawCall::kImage, box,
        std::to_string(image.GetWidth()) + "x" + std::to_string(image.GetHeight()));
  }
  void DrawPixels(const PageRect& box, const PixelBlock& pixels, const PageRect& clip) override {
    DrawCall& call = Add(DrawCall::kPixels, box, {});
    call.pixels = pixels;
    call.clip = clip;
  }

  // --- reading the record ------------------------------------------------------------------
  std::vector<DrawCall> calls;
  int measures = 0;
  int fontChanges = 0;

  std::vector<DrawCall> OnPage(int page) const {
    std::vector<DrawCall> out;
    for (const DrawCall& c : calls)
      if (c.page == page && c.kind != DrawCall::kBeginPage && c.kind != DrawCall::kEndPage)
        out.push_back(c);
    return out;
  }
  // The texts drawn at the cursor (not in boxes) on a page, in drawing order.
  std::vector<DrawCall> TextsOn(int page) const {
    std::vector<DrawCall> out;
    for (const DrawCall& c : OnPage(page))
      if (c.kind == DrawCall::kText) out.push_back(c);
    return out;
  }
  // The pixels of the blocks drawn on a page, each as the fill of its own rectangle (the
  // block's box divided evenly), cut to the block's clip; pixels wholly outside it are left
  // out. Row by row from the top of each block.
  std::vector<DrawCall> PixelFillsOn(int page) const {
    std::vector<DrawCall> out;
    for (const DrawCall& c : OnPage(page)) {
      if (c.kind != DrawCall::kPixels) continue;
      const PixelBlock& p = c.pixels;
      auto edge = [](int from, int length, int i, int n) {
        return from + int((long long)length * i / n);
      };
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          DrawCall fill;
          fill.kind = DrawCall::kFill;
          fill.page = page;
          fill.box = {std::max(edge(c.box.left, c.box.Width(), x, p.width), c.clip.left),
                      std::max(edge(c.box.top, c.box.Height(), y, p.height), c.clip.top),
                      std::min(edge(c.box.left, c.box.Width(), x + 1, p.width), c.clip.right),
                      std::min(edge(c.box.top, c.box.Height(), y + 1, p.height), c.clip.bottom)};
          fill.color = p.At(x, y);
          if (fill.box.Width() > 0 && fill.box.Height() > 0) out.push_back(fill);
        }
    }
    return out;
  }
  void Clear() { calls.clear(); }

 private:
  DrawCall& Add(DrawCall::Kind kind, PageRect box, std::string text) {
    DrawCall call;
    call.kind = kind;
    call.page = page_;
    call.box = box;
    call.text = std::move(text);
    call.fontSize = font_.size;
    calls.push_back(std::move(call));
    return calls.back();
  }

  int width_, height_;
  int page_ = 0;
  PrintFont font_;
  Pen pen_;
  uint32_t brush_ = 0xFFFFFF;
  uint32_t textColor_ = 0;
};

}  // namespace nilgo::testing
