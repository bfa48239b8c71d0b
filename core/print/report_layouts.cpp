#include "core/print/report_layouts.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/imaging/ccolor.h"
#include "core/imaging/design_image.h"
#include "core/model/demo_doc.h"
#include "core/print/print_format.h"
#include "core/print/print_texts.h"
#include "core/print/text_fit.h"
#include "core/settings/carpet_settings.h"
#include "core/util/text.h"

namespace nilgo {
namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kCyanTitle = MakeColor(0, 226, 226);
constexpr uint32_t kMagentaTitle = MakeColor(226, 0, 226);
constexpr uint32_t kYellowTitle = MakeColor(226, 226, 0);
constexpr uint32_t kBlackTitle = MakeColor(106, 106, 106);
constexpr uint32_t kBlackFigure = MakeColor(56, 56, 56);
constexpr int kFooterBand = 500;

// Steps of the report rows: label, swatch, then the figures' columns.
constexpr int kLabelStep = 800;
constexpr int kSwatchStep = 800;
constexpr int kSwatchDrop = 50;
constexpr int kKnotsStep = 1600;
constexpr int kFigureStep = 1300;
constexpr int kCmykStep = 600;
// Room left after the widest text of a column that has to grow.
constexpr int kFitGap = 200;
constexpr int kHeaderBoxExtra = 100;
constexpr int kKindGap = 1000;
constexpr int kHeaderRuleGap = 100;
constexpr int kBriefHeaderGap = 200;
// The least room between a colour card's name and the next box's name on its line.
constexpr int kCardLabelGap = 300;

uint32_t FillOf(const DesignImage& image, int index) {
  return image.GetPaletteColorValue(index) & 0xFFFFFF;
}

// x moves by dx without wrapping; y moves by dy without breaking.
void Step(CXDC& c, int dx, int dy = 0) {
  c.MoveTo({c.Page(), c.Column(), c.X() + dx, c.Y() + dy});
}

void RuleAcross(CXDC& c) { c.DrawLine(c.Left(), c.Y(), c.Right(), c.Y()); }

// The kind's title on a light grey box as wide as the text and a little more, within the
// column.
void KindTitle(CXDC& c, const std::string& title) {
  c.SelectFont(kFontLabels);
  if (c.OnTarget()) {
    Surface& surface = c.surface();
    const PrintFont& font = c.Font(kFontLabels);
    const FittedText fit =
        FitText(surface, title, c.Right() - c.X() - kHeaderBoxExtra, 0, font, false);
    surface.FillRect({c.X(), c.Y(), c.X() + fit.width + kHeaderBoxExtra,
                      c.Y() + c.LineHeight(kFontLabels)},
                     kReportHeaderGrey);
    surface.SetFont(fit.font);
    surface.DrawText(c.X(), c.Y(), fit.text);
    surface.SetFont(font);
  }
  c.NewLine(c.LineHeight(kFontLabels));
}

void TextColor(CXDC& c, uint32_t color) {
  if (c.OnTarget()) c.surface().SetTextColor(color);
}

// The colour's label and its swatch, at the start of its row.
void LabelAndSwatch(CXDC& c, const DesignImage& image, int index, int labelStep = kLabelStep) {
  c.SelectFont(kFontTable);
  TextColor(c, kBlack);
  if (c.OnTarget())
    DrawFittedLine(c.surface(), c.X(), c.Y(), labelStep - kFitGap, ReportColorLabel(image, index),
                   c.Font(kFontTable));
  c.AdvanceX(labelStep);
  if (c.OnTarget())
    c.surface().FillRect({c.X(), c.Y() + kSwatchDrop, c.X() + kReportSwatch,
                          c.Y() + kSwatchDrop + kReportSwatch},
                         FillOf(image, index));
  Step(c, kSwatchStep);
}

// The end of a colour's row: a rule under it, and a new column when the next row would not
// fit. True when the column broke, so the kind's header comes again.
bool EndRow(CXDC& c) {
  Step(c, 0, kReportRowHeight);
  c.SetX(0);
  RuleAcross(c);
  if (c.Y() < c.Bottom() - kReportRowHeight) return false;
  c.NextColumn(1);
  return true;
}

std::string Number(int64_t value) {
  return FormatText(kReportNumberFormat, kRightToLeftEmbedding, (long long)value);
}

struct Skein {
  int32_t length;
  std::u16string name;
};

std::vector<Skein> SkeinsInUse(const CarpetSettings& s) {
  std::vector<Skein> out;
  if (s.Kalaf1 > 0) out.push_back({s.Kalaf1, s.Kalaf1Name});
  if (s.Kalaf2 > 0) out.push_back({s.Kalaf2, s.Kalaf2Name});
  if (s.Kalaf3 > 0) out.push_back({s.Kalaf3, s.Kalaf3Name});
  return out;
}

// The counts of the skein lengths in use, in the order of SkeinsInUse.
std::vector<int64_t> SkeinCounts(const CarpetSettings& s, const SkeinUnits& u) {
  std::vector<int64_t> out;
  if (s.Kalaf1 > 0) out.push_back(u.u1);
  if (s.Kalaf2 > 0) out.push_back(u.u2);
  if (s.Kalaf3 > 0) out.push_back(u.u3);
  return out;
}

}  // namespace

std::string ReportColorLabel(const DesignImage& image, int index) {
  const std::u16string name = image.ColorName(index);
  std::string label =
      name.empty()
          ? FormatText(kColorLabelNumberFormat, kRightToLeftEmbedding, index + 1)
          : FormatText(kColorLabelNameFormat, kRightToLeftEmbedding, Utf16ToUtf8(name).c_str());
  const int kind = image.ColorMaterial(index);
  if (kind >= 1 && kind < kYarnKindCount) label += kOtherYarnMark;
  return label;
}

int ReportKind(const DesignImage& image, int index) {
  const int kind = image.ColorMaterial(index);
  return kind >= 0 && kind < kYarnKindCount ? kind : 0;
}

std::string PaletteFrameText(const CDemoDoc& doc, const CarpetSettings& s) {
  std::string text;
  const auto line = [&text](const std::string& l) { text += l + "\n"; };
  if (s.PrintWeight == 1) line(kWeightUnitLine);
  const DesignImage* image = doc.Background();
  if (s.PrintPrice == 1 && image) {
    const YarnReport report = BuildYarnReport(*image, doc.ColorCardList(), s);
    line(FormatText(kDyeingPriceFormat, "", PriceText(report.dyeingPrice).c_str()));
    line(FormatText(kYarnPriceFormat, "", PriceText(report.yarnPrice).c_str()));
  }
  for (const Skein& skein : SkeinsInUse(s))
    line(FormatText(kSkeinUnitFormat, kRightToLeftEmbedding, Utf16ToUtf8(skein.name).c_str(),
                    int(skein.length)) +
         kMillimetreWord);
  return text;
}

// --- colour card ----------------------------------------------------------------------------

bool ColorCardLayout::PrintsProperties(const CarpetSettings& s) const {
  return s.PrintPropertiesInPalette == 1;
}

void ColorCardLayout::LayOut(CXDC& c, const PageContext& context) {
  const CarpetSettings& s = context.settings;
  const DesignImage& image = context.image;
  Surface& surface = c.surface();
  const int B = s.PaletteBoxWidth, BH = int(1.5 * B);
  const int W = c.PageWidth(), H = c.PageHeight();
  c.SetX(0);
  if (s.PrintStandardColors == 1) {
    static constexpr uint32_t kStandard[] = {
        MakeColor(255, 0, 0),   MakeColor(0, 255, 0),   MakeColor(0, 0, 255),
        MakeColor(0, 255, 255), MakeColor(255, 0, 255), MakeColor(255, 255, 0),
        MakeColor(0, 0, 0)};
    // Narrow paper draws them smaller, so that all seven stay in the frame box.
    const int pitch = std::min(kSwatchPitch, (W - kSwatchLeft - 100) / 7);
    const int size = std::min(kSwatchSize, pitch - 100);
    if (c.OnTarget())
      for (int i = 0; i < 7; ++i) {
        const int x = kSwatchLeft + 100 + i * pitch;
        surface.FillRect({x, kSwatchTop, x + size, kSwatchTop + size}, kStandard[i]);
      }
    // Whatever page is drawn, so that every rendering breaks its pages alike.
    if (s.PrintPropertiesInPalette == 0) c.NewLine(kSwatchBand);
  }
  c.SelectFont(kFontTable);
  if (!image.IsIndexed()) return;
  for (const int index : context.doc.ColorCardList()) {
    if (W - c.Margin() < B + c.X() + 500) c.NewLine(BH + 700);
    if ((H - kFooterBand) - c.Margin() < BH + 700 + c.Y()) c.NextPage(1);
    if (c.OnTarget()) {
      surface.FillRect({c.X(), c.Y(), c.X() + B, c.Y() + BH}, FillOf(image, index));
      surface.SetTextColor(kBlack);
      // A name never runs on under the next box, up to its name or into it.
      DrawFittedLine(surface, c.X(), c.Y() + BH - 50, B + 150 - kCardLabelGap,
                     ReportColorLabel(image, index), c.Font(kFontTable));
    }
    c.AdvanceX(B + 150);
  }
  c.NewLine(BH);
  c.EndFlow();
}

// --- palette report -------------------------------------------------------------------------

bool PaletteReportLayout::PrintsProperties(const CarpetSettings& s) const {
  return s.PrintPropertiesInGozaresh == 1;
}

std::string PaletteReportLayout::FrameText(const CarpetSettings& s) const {
  return PaletteFrameText(doc_, s);
}

namespace {

// The steps of a palette report's row: the label's, then one for every figure column shown
// (knots, weight, each skein length in use, C, M, Y, K), in the order they are printed.
struct PaletteSteps {
  int label = kLabelStep;
  std::vector<int> figures;
  int Width() const {
    int w = label + kSwatchStep;
    for (const int step : figures) w += step;
    return w;
  }
};

// Sets the page's columns for rows of these steps and gives the steps to lay them out with:
// the workshop's (spaced) when such a row fits a column, else the texts' own (tight), else
// the same on fewer columns, down to one.
PaletteSteps FitColumns(CXDC& c, int columns, const PaletteSteps& tight,
                        const PaletteSteps& spaced) {
  for (int n = std::clamp(columns, 1, CXDC::kMaxColumns); n >= 1; --n) {
    c.SetColumns(1, n);
    if (spaced.Width() <= c.Width()) return spaced;
    if (tight.Width() <= c.Width()) return tight;
  }
  // Not even one column holds the longest label: the labels take what the figures leave, and
  // the longest are shortened to it.
  PaletteSteps narrow = tight;
  narrow.label = std::max(kLabelStep, c.Width() - (tight.Width() - tight.label));
  return narrow;
}

}  // namespace

void PaletteReportLayout::LayOut(CXDC& c, const PageContext& context) {
  const CarpetSettings& s = context.settings;
  const DesignImage& image = context.image;
  c.SetColumns(1, s.ColumnCountInGozaresh);
  if (!image.IsIndexed()) return;
  const YarnReport report = BuildYarnReport(image, context.doc.ColorCardList(), s);
  const std::vector<Skein> skeins = SkeinsInUse(s);
  const bool knots = s.PrintKnotCount == 1, weight = s.PrintWeight == 1,
             cmyk = s.PrintCMYKinGozaresh == 1;
  const std::pair<const char*, uint32_t> cmykTitles[] = {
      {"C", kCyanTitle}, {"M", kMagentaTitle}, {"Y", kYellowTitle}, {"K", kBlackTitle}};
  auto cmykOf = [&image](int index) {
    const CColor& card = image.colorCard[size_t(index & 0xFF)];
    return std::array<int, 4>{card.C * 100 / 256, card.M * 100 / 256, card.Y * 100 / 256,
                              card.K * 100 / 256};
  };

  // Every column is as wide as the widest text it holds (title or figure) and a little more;
  // the workshop's widths stay wherever that is less. When a row so laid out is wider than a
  // column of the page, the columns shrink to their texts, and when even that is too wide the
  // page has fewer columns: no text runs into its neighbour or over the column's edge.
  PaletteSteps tight, spaced;
  {
    Surface& surface = c.surface();
    auto widest = [&surface](int& width, const std::string& text) {
      width = std::max(width, surface.MeasureText(text).width + kFitGap);
    };
    int64_t allKnots = 0;
    double allGrams = 0;
    std::vector<int64_t> allSkeins(skeins.size(), 0);
    std::array<int, 4> cmykWidths{};
    c.SelectFont(kFontTable);
    int label = 0;
    widest(label, kReportTotalLabel);
    for (const YarnRow& row : report.rows) {
      widest(label, ReportColorLabel(image, row.index));
      allKnots += row.knots;
      allGrams += row.grams;
      const std::vector<int64_t> counts = SkeinCounts(s, row.skeins);
      for (size_t k = 0; k < counts.size() && k < allSkeins.size(); ++k) allSkeins[k] += counts[k];
      if (cmyk) {
        const std::array<int, 4> values = cmykOf(row.index);
        for (size_t k = 0; k < 4; ++k) widest(cmykWidths[k], Number(values[k]));
      }
    }
    // A kind's totals are at most the design's, which are the widest figures.
    std::vector<std::pair<int, int>> columns;  // the workshop's step, the widest text
    auto column = [&](int workshop, const std::string& text) {
      columns.push_back({workshop, 0});
      widest(columns.back().second, text);
    };
    if (knots) column(kKnotsStep, Number(allKnots));
    if (weight) column(kFigureStep, WeightText(allGrams));
    for (const int64_t total : allSkeins) column(kFigureStep, WeightText(double(total)));
    if (cmyk)
      for (const int w : cmykWidths) columns.push_back({kCmykStep, w});
    // The titles, in the header's smaller font, over the same columns.
    c.SelectFont(kFontLabels);
    size_t at = 0;
    if (knots) widest(columns[at++].second, kReportKnotCountTitle);
    if (weight) widest(columns[at++].second, kReportWeightTitle);
    for (const Skein& skein : skeins) widest(columns[at++].second, Utf16ToUtf8(skein.name));
    if (cmyk)
      for (const auto& [title, color] : cmykTitles) widest(columns[at++].second, title);
    tight.label = label;
    spaced.label = std::max(kLabelStep, label);
    for (const auto& [workshop, text] : columns) {
      tight.figures.push_back(text);
      spaced.figures.push_back(std::max(workshop, text));
    }
  }
  const PaletteSteps steps = FitColumns(c, s.ColumnCountInGozaresh, tight, spaced);

  for (int m = 0; m < kYarnKindCount; ++m) {
    int64_t knotTotal = 0, microgramTotal = 0;
    std::vector<int64_t> skeinTotal(skeins.size(), 0);
    bool headerPending = true;
    for (const YarnRow& row : report.rows) {
      if (ReportKind(image, row.index) != m) continue;
      if (headerPending) {
        KindTitle(c, FormatText(kPaletteKindHeaderFormat, "",
                                Utf16ToUtf8(s.MatNameOf(m)).c_str(), int(s.MaterialOf(m)),
                                int(s.KnotLengthOf(m))));
        // The titles stand over their columns on one line, as the rows below them do.
        size_t column = 0;
        auto title = [&](std::string_view text) {
          c.PrintHere(text);
          Step(c, steps.figures[column++]);
        };
        c.PrintHere(kReportColorTitle);
        Step(c, steps.label + kSwatchStep);
        if (knots) title(kReportKnotCountTitle);
        if (weight) title(kReportWeightTitle);
        for (const Skein& skein : skeins) title(Utf16ToUtf8(skein.name));
        if (cmyk) {
          for (const auto& [text, color] : cmykTitles) {
            TextColor(c, color);
            title(text);
          }
          TextColor(c, kBlack);
        }
        if (c.X() > c.Left()) c.NewLine(c.LineHeight(kFontLabels));
        c.NewLine(kHeaderRuleGap);
        RuleAcross(c);
        headerPending = false;
      }

      LabelAndSwatch(c, image, row.index, steps.label);
      size_t column = 0;
      auto figure = [&](const std::string& text) {
        c.PrintHere(text);
        Step(c, steps.figures[column++]);
      };
      knotTotal += row.knots;
      if (knots) figure(Number(row.knots));
      microgramTotal += row.micrograms;
      if (weight) figure(WeightText(row.grams));
      const std::vector<int64_t> counts = SkeinCounts(s, row.skeins);
      for (size_t k = 0; k < counts.size(); ++k) {
        skeinTotal[k] += counts[k];
        figure(WeightText(double(counts[k])));
      }
      if (cmyk) {
        const std::array<int, 4> values = cmykOf(row.index);
        const uint32_t colors[] = {kCyanTitle, kMagentaTitle, kYellowTitle, kBlackFigure};
        for (size_t k = 0; k < 4; ++k) {
          TextColor(c, colors[k]);
          figure(Number(values[k]));
        }
        TextColor(c, kBlack);
      }
      if (EndRow(c)) headerPending = true;
    }
    if (knotTotal > 0) {
      c.PrintHere(kReportTotalLabel);
      c.AdvanceX(steps.label);
      Step(c, kSwatchStep);
      size_t column = 0;
      auto figure = [&](const std::string& text) {
        c.PrintHere(text);
        Step(c, steps.figures[column++]);
      };
      if (knots) figure(Number(knotTotal));
      if (weight) figure(WeightText(double(microgramTotal) / 1e6));
      for (const int64_t total : skeinTotal) figure(WeightText(double(total)));
      c.SetX(0);
      c.NewLine(kKindGap);
    }
  }
  c.EndFlow();
}

// --- brief report ---------------------------------------------------------------------------

bool BriefReportLayout::PrintsProperties(const CarpetSettings& s) const {
  return s.PrintPropertiesInCustomerReport == 1;
}

std::string BriefReportLayout::FrameText(const CarpetSettings& s) const {
  return BreakLines(Utf16ToUtf8(s.KadrInCustomerReport)).text;
}

void BriefReportLayout::LayOut(CXDC& c, const PageContext& context) {
  const CarpetSettings& s = context.settings;
  const DesignImage& image = context.image;
  c.SetColumns(1, s.ColumnCountInCustomerReport);
  if (!image.IsIndexed()) return;
  // The customer's paper speaks of one carpet.
  const YarnReport report = BuildYarnReport(image, context.doc.ColorCardList(), s, 1);
  const bool weight = s.PrintWeightInCustomerReport == 1;

  // Narrow columns, but each as wide as its widest text, as on the palette report.
  PaletteSteps tight, spaced;
  {
    Surface& surface = c.surface();
    auto widest = [&surface](int& width, std::string_view text) {
      width = std::max(width, surface.MeasureText(text).width + kFitGap);
    };
    int label = 0, grams = 0;
    c.SelectFont(kFontTable);
    for (const YarnRow& row : report.rows) {
      widest(label, ReportColorLabel(image, row.index));
      if (weight) widest(grams, WeightText(row.grams));
    }
    c.SelectFont(kFontLabels);
    if (weight) widest(grams, kReportWeightTitle);
    tight.label = label;
    spaced.label = std::max(kLabelStep, label);
    if (weight) {
      tight.figures = {grams};
      spaced.figures = {std::max(kFigureStep, grams)};
    }
  }
  const PaletteSteps steps = FitColumns(c, s.ColumnCountInCustomerReport, tight, spaced);

  for (int m = 0; m < kYarnKindCount; ++m) {
    int64_t knotTotal = 0;
    bool headerPending = true;
    for (const YarnRow& row : report.rows) {
      if (ReportKind(image, row.index) != m) continue;
      if (headerPending) {
        KindTitle(c, FormatText(kBriefKindHeaderFormat, "", Utf16ToUtf8(s.MatNameOf(m)).c_str()));
        c.PrintHere(kReportColorTitle);
        c.AdvanceX(steps.label + kSwatchStep);
        if (weight) {
          c.PrintHere(kReportWeightTitle);
          c.AdvanceX(steps.figures[0]);
        }
        c.NewLine(c.LineHeight(kFontTable) + kBriefHeaderGap);
        RuleAcross(c);
        headerPending = false;
      }
      LabelAndSwatch(c, image, row.index, steps.label);
      knotTotal += row.knots;
      if (weight) {
        c.PrintHere(WeightText(row.grams));
        Step(c, steps.figures[0]);
      }
      if (EndRow(c)) headerPending = true;
    }
    if (knotTotal > 0) {
      c.SetX(0);
      c.NewLine(kKindGap);
    }
  }
  c.EndFlow();
}

}  // namespace nilgo
