#include "core/print/coded_map_layout.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include "core/model/demo_doc.h"
#include "core/print/print_engine.h"
#include "core/print/print_format.h"
#include "core/print/print_texts.h"
#include "core/settings/carpet_settings.h"
#include "core/util/text.h"

namespace nilgo {
namespace {

// Space before the row number, between it and the row word, before the height and after it.
constexpr int kRowNumberIndent = 2000;
constexpr int kRowWordGap = 200;
constexpr int kRowHeightGap = 1000;
// The colour number's grey box reaches this far past the number.
constexpr int kColorBoxExtra = 100;

// The layout needs 1..10 columns, groups of 1..200 rows and a tab width that is not negative;
// values outside, which only a hand-edited settings file can hold, are limited to those.
int RowsPerGroup(const CarpetSettings& s) { return std::clamp(int(s.DasteRaj), 1, 200); }
int Columns(const CarpetSettings& s) {
  return std::clamp(int(s.ColumnCountInKodbandi), 1, CXDC::kMaxColumns);
}
int TabWidth(const CarpetSettings& s) { return std::max(0, int(s.TabSize)); }

// The range as far as the design reaches.
CodedMapRange Limited(CodedMapRange r, const DesignImage& image) {
  r.fromRow = std::max(r.fromRow, 1);
  r.toRow = std::min(r.toRow, image.GetHeight());
  r.fromKnot = std::max(r.fromKnot, 1);
  r.toKnot = std::min(r.toKnot, image.GetWidth());
  return r;
}

// Whether the pieces, each after a tab stop when there are tabs, end before the line's end.
bool FitsOnLine(const CXDC& c, int tab, std::initializer_list<std::string_view> pieces) {
  Surface& surface = const_cast<CXDC&>(c).surface();
  int x = c.X();
  for (std::string_view piece : pieces) {
    if (tab > 0) x = c.Left() + tab * ((x - c.Left()) / tab + 1);
    x += surface.MeasureText(piece).width;
  }
  return x < c.Right();
}

}  // namespace

CodedMapRange WholeDesignRange(const DesignImage& image) {
  return {1, image.GetHeight(), 1, image.GetWidth()};
}

CodedMapLayout::CodedMapLayout(const CodedMapRange& range) : range_(range) {}

bool CodedMapLayout::PrintsProperties(const CarpetSettings& settings) const {
  return settings.PrintPropertiesInKodbandi == 1;
}

std::string CodedMapLayout::FrameText(const CarpetSettings& settings) const {
  return BreakLines(Utf16ToUtf8(settings.CodingAd)).text;
}

void CodedMapLayout::BeginJob(const CDemoDoc& doc, const CarpetSettings& settings) {
  groupStartPage_.clear();
  fullLayoutPass = true;
  const DesignImage* image = doc.Background();
  EnsureTable(image ? image->GetHeight() : 0, RowsPerGroup(settings));
}

void CodedMapLayout::EndJob() {
  groupStartPage_.clear();
  rowStart_.clear();
  tableRowsPerGroup_ = 0;
}

void CodedMapLayout::SettingsChanged(const CDemoDoc& doc, const CarpetSettings& settings) {
  BeginJob(doc, settings);
}

// Group g holds the absolute rows g·D + 1 .. (g + 1)·D whatever the range, so the group that
// holds fromRow starts on page 1 and every other start is unknown until a layout reaches it.
void CodedMapLayout::EnsureTable(int height, int rowsPerGroup) {
  if (!groupStartPage_.empty() && tableRowsPerGroup_ == rowsPerGroup) return;
  tableRowsPerGroup_ = rowsPerGroup;
  rowStart_.assign(size_t(std::max(height, 0) + 2), CXDC::Position{});
  groupStartPage_.assign(size_t(std::max(height, 0) / rowsPerGroup + 10), kUnknownStartPage);
  const size_t first = size_t(std::max(range_.fromRow - 1, 0) / rowsPerGroup);
  if (first < groupStartPage_.size()) groupStartPage_[first] = 1;
}

int CodedMapLayout::ResumeRow(int p, int groupRow) const {
  for (int b = int(rowStart_.size()) - 1; b > groupRow + 1; --b) {
    const int page = rowStart_[size_t(b)].page;
    if (page != 0 && page < p) return b - 1;
  }
  return groupRow;
}

void CodedMapLayout::LayOut(CXDC& c, const PageContext& context) {
  const CarpetSettings& s = context.settings;
  const DesignImage& image = context.image;
  Surface& surface = c.surface();
  const int D = RowsPerGroup(s), C = Columns(s), T = TabWidth(s);
  const int p = context.page;
  const CodedMapRange range = Limited(range_, image);
  EnsureTable(image.GetHeight(), D);
  if (!image.IsIndexed()) {  // a true-colour picture has no knots to list
    fullLayoutPass = false;
    return;
  }

  c.SetColumns(1, C);
  c.SelectFont(kFontLabels);
  c.indent = T;
  c.SetX(0);

  // Begin at the first row of the last group known to start on or before page p.
  int r = range.fromRow - 1;
  while (size_t(r / D + 1) < groupStartPage_.size() &&
         unsigned(p) >= unsigned(groupStartPage_[size_t(r / D + 1)]))
    ++r;
  c.SetColumns(groupStartPage_[size_t(r / D)], C);
  if (const int resume = ResumeRow(p, r); resume > r) {
    r = resume;
    c.MoveTo(rowStart_[size_t(r + 1)]);
  }

  const std::string rajName = Utf16ToUtf8(s.RajName);
  const std::string between = Marked(Utf16ToUtf8(s.BetweenKnots));
  const std::string between2 = Marked(Utf16ToUtf8(s.BetweenKnots2));
  const BrokenText groupEnd = BreakLines(Utf16ToUtf8(s.CodingBetweenRowsAd));
  const int colorCount = std::min(CardColorCount(context.doc), kPaletteSize);
  const int v = image.GetYDPM();
  runs_.resize(kPaletteSize);

  const int line = c.LineHeight(kFontNumbers);
  // Where a column or page goes on with a row, it starts with the row's heading again, marked
  // as continued, so the weaver always knows the row in hand.
  int rowInHand = 0;
  auto continuedHeading = [&](CXDC& cursor) {
    if (cursor.OnTarget()) {
      const int saved = cursor.SelectedFont();
      const int y = cursor.Y();
      surface.FillRect({cursor.Left(), y, cursor.Right(), y + line}, kHeaderGrey);
      surface.DrawLine(cursor.Left(), y, cursor.Right(), y);
      int x = cursor.Left() + kRowNumberIndent;
      cursor.SelectFont(kFontNumbers);
      const std::string number = MarkedNumber(rowInHand);
      surface.DrawText(x, y, number);
      x += surface.MeasureText(number).width + kRowWordGap;
      cursor.SelectFont(kFontLabels);
      surface.DrawText(x, y, rajName);
      x += surface.MeasureText(rajName).width + kRowWordGap;
      surface.DrawText(x, y, kRowContinuedLabel);
      cursor.SelectFont(saved);
    }
    return line;
  };

  bool reachedEnd = true;
  for (int b = r + 1; b <= range.toRow; ++b) {
    const uint8_t* knots = image.RawRow(b - 1);
    // A heading never stands alone at the foot of a column: when its first colour line would
    // not fit below it, the row starts in the next column.
    if (c.Y() + line >= c.Bottom() - CXDC::kLineReserve && !c.AtColumnTop()) c.NextColumn(1);
    rowStart_[size_t(b)] = c.GetPosition();

    // Row header: a grey band with the row number, the row word, and the row's height from
    // the bottom edge of the carpet in centimetres.
    c.SelectFont(kFontNumbers);
    if (c.OnTarget()) {
      surface.FillRect({c.Left(), c.Y(), c.Right(), c.Y() + line}, kHeaderGrey);
      surface.DrawLine(c.Left(), c.Y(), c.Right(), c.Y());
    }
    c.AdvanceX(kRowNumberIndent);
    c.PrintText(MarkedNumber(b));
    c.AdvanceX(kRowWordGap);
    c.SelectFont(kFontLabels);
    c.PrintText(rajName);
    c.AdvanceX(kRowHeightGap);
    c.SelectFont(kFontNumbers);
    c.PrintText(FormatText(kRowHeightFormat, kRightToLeftMark, double(b) * 100 / v));
    c.AdvanceX(kRowWordGap);
    c.SelectFont(kFontLabels);
    c.PrintText(kRowHeightLabel);
    c.SelectFont(kFontNumbers);

    // The runs of every colour in the knot range, and each colour's knots in the whole row.
    std::array<int, kPaletteSize> rowKnots{};
    for (int j = 0; j < image.GetWidth(); ++j) ++rowKnots[knots[j]];
    for (int n = 0; n < colorCount; ++n) runs_[size_t(n)].clear();
    for (int j = range.fromKnot - 1; j < range.toKnot;) {
      const int n = knots[j];
      int end = j + 1;
      while (end < range.toKnot && knots[end] == n) ++end;
      if (n < colorCount) runs_[size_t(n)].emplace_back(j, end);
      j = end;
    }

    // One line per colour of the row: its number in a grey box, the colour word, its knot
    // count, a green mark, then its runs. A run of one knot is its number alone; a longer
    // run is its first knot, the run separator and its last knot, never split over two
    // lines.
    rowInHand = b;
    c.onFlowBreak = continuedHeading;
    for (int n = 0; n < colorCount; ++n) {
      bool header = false;
      for (const auto& [first, pastLast] : runs_[size_t(n)]) {
        if (!header) {
          c.NewLine(line);
          const std::string number = MarkedNumber(n + 1);
          if (c.OnTarget()) {
            const int boxWidth = surface.MeasureText(number).width + kColorBoxExtra;
            surface.FillRect({c.X(), c.Y(), c.X() + boxWidth, c.Y() + line}, kHeaderGrey);
            surface.DrawLine(c.Left(), c.Y(), c.Right(), c.Y());
          }
          c.PrintText(number);
          c.SelectFont(kFontLabels);
          c.PrintText(kColorLabel);
          if (s.KnotCountForColor == 1)
            c.PrintText(FormatText(kKnotCountFormat, kRightToLeftMark, rowKnots[size_t(n)]));
          c.AdvanceX(2 * c.CharWidth(kFontLabels));
          if (c.OnTarget())
            surface.FillRect({c.X(), c.Y(), c.X() + kColorMarkSize, c.Y() + kColorMarkSize},
                             kColorMarkGreen);
          c.SelectFont(kFontNumbers);
          header = true;
        } else {
          c.PrintText(between);
        }
        const std::string firstText = MarkedNumber(first + 1);
        const std::string lastText = MarkedNumber(pastLast);
        bool tab = T > 0;
        if (pastLast - first >= 2 && !FitsOnLine(c, T, {firstText, between2, lastText}) &&
            c.X() > c.Left() + c.indent) {
          c.WrapLine();
          tab = false;  // a wrapped line starts at the indent, as a wrapped piece does
        }
        if (tab) c.TabTo(T);
        c.PrintText(firstText);
        if (pastLast - first >= 2) {
          if (T > 0) c.TabTo(T);
          c.PrintText(between2);
          if (T > 0) c.TabTo(T);
          c.PrintText(lastText);
        }
      }
    }
    c.onFlowBreak = nullptr;
    c.NewLine(line);

    // A completed group: the text between groups, when it fits the rest of the column, and
    // the next group starts on a new page.
    if (b % D == 0) {
      const int height = surface.MeasureWrappedHeight(groupEnd.text, c.Width());
      if (c.Y() + height < c.Bottom()) {
        c.SelectFont(kFontTable);
        c.SetX(0);
        if (c.OnTarget())
          surface.DrawTextBox({c.Left(), c.Y(), c.Right(), c.Bottom()}, groupEnd.text,
                              kAlignRight | kWordWrap);
        c.NewLine(c.LineHeight(kFontTable) * (2 + groupEnd.breaks));
      }
      // The next group starts a page, unless the flow has just come to a fresh one; after
      // the last row no page follows.
      if (b < range.toRow) {
        if (!c.AtPageTop()) c.NextPage(1);
        if (size_t(b / D) < groupStartPage_.size()) groupStartPage_[size_t(b / D)] = c.Page();
      }
    }

    // A cancelled job, or nothing later in the job can fall on page p.
    if ((context.progress && !context.progress({b, range.fromRow, range.toRow, c.Page()})) ||
        (p < c.Page() && !fullLayoutPass)) {
      reachedEnd = false;
      break;
    }
  }
  c.onFlowBreak = nullptr;
  if (reachedEnd) c.EndFlow();
  fullLayoutPass = false;
}

}  // namespace nilgo
