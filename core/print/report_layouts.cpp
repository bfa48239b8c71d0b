#include "core/print/report_layouts.h"

#include <algorithm>
#include <vector>

#include "core/imaging/ccolor.h"
#include "core/imaging/design_image.h"
#include "core/model/demo_doc.h"
#include "core/print/print_format.h"
#include "core/print/print_texts.h"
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
constexpr int kColorTitleStep = 1600;
constexpr int kKnotsStep = 1600;
constexpr int kFigureStep = 1300;
constexpr int kCmykStep = 600;
constexpr int kHeaderBoxExtra = 100;
constexpr int kKindGap = 1000;
constexpr int kHeaderRuleGap = 100;
constexpr int kBriefHeaderGap = 200;

uint32_t FillOf(const DesignImage& image, int index) {
  return image.GetPaletteColorValue(index) & 0xFFFFFF;
}

// x moves by dx without wrapping; y moves by dy without breaking.
void Step(CXDC& c, int dx, int dy = 0) {
  c.MoveTo({c.Page(), c.Column(), c.X() + dx, c.Y() + dy});
}

void RuleAcross(CXDC& c) { c.DrawLine(c.Left(), c.Y(), c.Right(), c.Y()); }

// The kind's title on a light grey box as wide as the text and a little more.
void KindTitle(CXDC& c, const std::string& title) {
  c.SelectFont(kFontLabels);
  if (c.OnTarget()) {
    Surface& surface = c.surface();
    const int width = surface.MeasureText(title).width + kHeaderBoxExtra;
    surface.FillRect({c.X(), c.Y(), c.X() + width, c.Y() + c.LineHeight(kFontLabels)},
                     kReportHeaderGrey);
  }
  c.PrintHere(title);
  c.NewLine(c.LineHeight(kFontLabels));
}

void TextColor(CXDC& c, uint32_t color) {
  if (c.OnTarget()) c.surface().SetTextColor(color);
}

// The colour's label and its swatch, at the start of its row.
void LabelAndSwatch(CXDC& c, const DesignImage& image, int index) {
  c.SelectFont(kFontTable);
  TextColor(c, kBlack);
  c.PrintHere(ReportColorLabel(image, index));
  c.AdvanceX(kLabelStep);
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
    if (c.OnTarget())
      for (int i = 0; i < 7; ++i) {
        const int x = kSwatchLeft + 100 + i * kSwatchPitch;
        surface.FillRect({x, kSwatchTop, x + kSwatchSize, kSwatchTop + kSwatchSize},
                         kStandard[i]);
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
      surface.DrawText(c.X(), c.Y() + BH - 50, ReportColorLabel(image, index));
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

void PaletteReportLayout::LayOut(CXDC& c, const PageContext& context) {
  const CarpetSettings& s = context.settings;
  const DesignImage& image = context.image;
  c.SetColumns(1, s.ColumnCountInGozaresh);
  if (!image.IsIndexed()) return;
  const YarnReport report = BuildYarnReport(image, context.doc.ColorCardList(), s);
  const std::vector<Skein> skeins = SkeinsInUse(s);
  const bool knots = s.PrintKnotCount == 1, weight = s.PrintWeight == 1,
             cmyk = s.PrintCMYKinGozaresh == 1;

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
        c.PrintHere(kReportColorTitle);
        c.AdvanceX(kColorTitleStep);
        if (knots) {
          c.PrintHere(kReportKnotCountTitle);
          c.AdvanceX(kKnotsStep);
        }
        if (weight) {
          c.PrintHere(kReportWeightTitle);
          c.AdvanceX(kFigureStep);
        }
        for (const Skein& skein : skeins) {
          c.PrintHere(Utf16ToUtf8(skein.name));
          c.AdvanceX(kFigureStep);
        }
        if (cmyk) {
          const std::pair<const char*, uint32_t> titles[] = {
              {"C", kCyanTitle}, {"M", kMagentaTitle}, {"Y", kYellowTitle}, {"K", kBlackTitle}};
          for (const auto& [title, color] : titles) {
            TextColor(c, color);
            c.PrintHere(title);
            c.AdvanceX(kCmykStep);
          }
          TextColor(c, kBlack);
        }
        if (c.X() > c.Left()) c.NewLine(c.LineHeight(kFontLabels));
        c.NewLine(kHeaderRuleGap);
        RuleAcross(c);
        headerPending = false;
      }

      LabelAndSwatch(c, image, row.index);
      knotTotal += row.knots;
      if (knots) {
        c.PrintHere(Number(row.knots));
        Step(c, kKnotsStep);
      }
      microgramTotal += row.micrograms;
      if (weight) {
        c.PrintHere(WeightText(row.grams));
        Step(c, kFigureStep);
      }
      const std::vector<int64_t> counts = SkeinCounts(s, row.skeins);
      for (size_t k = 0; k < counts.size(); ++k) {
        skeinTotal[k] += counts[k];
        c.PrintHere(WeightText(double(counts[k])));
        Step(c, kFigureStep);
      }
      if (cmyk) {
        const CColor& card = image.colorCard[size_t(row.index & 0xFF)];
        const std::pair<int, uint32_t> figures[] = {{card.C, kCyanTitle},
                                                    {card.M, kMagentaTitle},
                                                    {card.Y, kYellowTitle},
                                                    {card.K, kBlackFigure}};
        for (const auto& [value, color] : figures) {
          TextColor(c, color);
          c.PrintHere(Number(value * 100 / 256));
          Step(c, kCmykStep);
        }
        TextColor(c, kBlack);
      }
      if (EndRow(c)) headerPending = true;
    }
    if (knotTotal > 0) {
      c.PrintHere(kReportTotalLabel);
      c.AdvanceX(kLabelStep);
      Step(c, kSwatchStep);
      if (knots) {
        c.PrintHere(Number(knotTotal));
        Step(c, kKnotsStep);
      }
      if (weight) {
        c.PrintHere(WeightText(double(microgramTotal) / 1e6));
        Step(c, kFigureStep);
      }
      for (const int64_t total : skeinTotal) {
        c.PrintHere(WeightText(double(total)));
        Step(c, kFigureStep);
      }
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

  for (int m = 0; m < kYarnKindCount; ++m) {
    int64_t knotTotal = 0;
    bool headerPending = true;
    for (const YarnRow& row : report.rows) {
      if (ReportKind(image, row.index) != m) continue;
      if (headerPending) {
        KindTitle(c, FormatText(kBriefKindHeaderFormat, "", Utf16ToUtf8(s.MatNameOf(m)).c_str()));
        c.PrintHere(kReportColorTitle);
        c.AdvanceX(kColorTitleStep);
        if (weight) {
          c.PrintHere(kReportWeightTitle);
          c.AdvanceX(kFigureStep);
        }
        c.NewLine(c.LineHeight(kFontTable) + kBriefHeaderGap);
        RuleAcross(c);
        headerPending = false;
      }
      LabelAndSwatch(c, image, row.index);
      knotTotal += row.knots;
      if (weight) {
        c.PrintHere(WeightText(row.grams));
        Step(c, kFigureStep);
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
