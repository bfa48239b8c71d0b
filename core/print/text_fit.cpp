#include "core/print/text_fit.h"

#include <algorithm>
#include <vector>

namespace nilgo {
namespace {

bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte offsets at which a character starts after the first, and the text's end.
std::vector<size_t> CharacterEnds(std::string_view text) {
  std::vector<size_t> ends;
  for (size_t i = 1; i <= text.size(); ++i)
    if (i == text.size() || !Continuation(text[i])) ends.push_back(i);
  return ends;
}

// The byte offsets at which a word ends: before every space or line break that follows a
// word, and the text's end.
std::vector<size_t> WordEnds(std::string_view text) {
  std::vector<size_t> ends;
  for (size_t i = 1; i < text.size(); ++i)
    if ((text[i] == ' ' || text[i] == '\n') && text[i - 1] != ' ' && text[i - 1] != '\n')
      ends.push_back(i);
  ends.push_back(text.size());
  return ends;
}

// The longest head of the text, cut at one of ends, that with an ellipsis passes fits.
template <typename Fits>
std::string LongestHead(std::string_view text, const std::vector<size_t>& ends, Fits fits) {
  size_t lo = 0, hi = ends.size();  // heads ends[0 .. lo) fit; ends[hi ..) do not
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (fits(std::string(text.substr(0, ends[mid])) + kFitEllipsis))
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == 0) return {};
  std::string head(text.substr(0, ends[lo - 1]));
  while (!head.empty() && (head.back() == ' ' || head.back() == '\n')) head.pop_back();
  return head + kFitEllipsis;
}

}  // namespace

PrintFont SmallerFont(const PrintFont& font) {
  PrintFont smaller = font;
  smaller.size = std::max(std::min(font.size, kSmallestLabelSize), font.size * 2 / 3);
  return smaller;
}

FittedText FitText(Surface& surface, std::string_view text, int width, int height,
                   const PrintFont& font, bool lines) {
  FittedText out;
  const PrintFont fonts[] = {font, SmallerFont(font)};
  auto lineFits = [&](std::string_view t) {
    const TextExtent e = surface.MeasureText(t);
    return e.width <= width && (height <= 0 || e.height <= height);
  };
  auto boxFits = [&](std::string_view t) {
    return surface.MeasureWrappedHeight(t, width) <= height;
  };
  for (const PrintFont& f : fonts) {
    surface.SetFont(f);
    if (lines ? boxFits(text) : lineFits(text)) {
      out.text = std::string(text);
      out.font = f;
      break;
    }
  }
  if (out.text.empty() && !text.empty()) {
    // Still too big in the smaller font: shorten it there.
    out.font = fonts[1];
    out.shortened = true;
    out.text = lines ? LongestHead(text, WordEnds(text), boxFits)
                     : LongestHead(text, CharacterEnds(text), lineFits);
  }
  if (out.font.size == 0) out.font = font;
  surface.SetFont(out.font);
  if (lines) {
    out.width = width;
    out.height = out.text.empty() ? 0 : surface.MeasureWrappedHeight(out.text, width);
  } else {
    const TextExtent e = surface.MeasureText(out.text);
    out.width = e.width;
    out.height = e.height;
  }
  surface.SetFont(font);
  return out;
}

void DrawFittedText(Surface& surface, const PageRect& box, std::string_view text, unsigned flags,
                    const PrintFont& font) {
  const FittedText fit =
      FitText(surface, text, box.Width(), box.Height(), font, (flags & kWordWrap) != 0);
  if (fit.text.empty()) return;
  surface.SetFont(fit.font);
  surface.DrawTextBox(box, fit.text, flags);
  surface.SetFont(font);
}

void DrawFittedLine(Surface& surface, int x, int y, int width, std::string_view text,
                    const PrintFont& font, unsigned align) {
  const FittedText fit = FitText(surface, text, width, 0, font, false);
  if (fit.text.empty()) return;
  surface.SetFont(fit.font);
  surface.DrawText(x, y, fit.text, align);
  surface.SetFont(font);
}

}  // namespace nilgo
