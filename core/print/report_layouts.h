#pragma once
// The dyer's and the yarn buyer's papers: the colour card (one large labelled box per colour,
// like a sample card), the palette report (colours by yarn kind with knot counts, weights,
// skeins, CMYK and totals, and the prices in the frame box) and the brief report (colours by
// yarn kind with the weight for one carpet, in narrow columns). Colours come in the order of
// the colour-card list; the figures are those of BuildYarnReport, the one place that computes
// them for the reports and nilgo-cli stats alike.
#include <string>

#include "core/colorcard/yarn_stats.h"
#include "core/print/page_layout.h"

namespace nilgo {

// U+202B and the colour's name, or its number (index + 1) when it has none; "*" after it when
// the colour's yarn is not the ordinary kind 0.
std::string ReportColorLabel(const DesignImage& image, int index);
// The yarn kind a colour is listed under: a kind outside 0..4 reads as the ordinary kind, as
// its weight does.
int ReportKind(const DesignImage& image, int index);

// The frame text of the palette report: weight unit, prices, skein lengths, one line each.
std::string PaletteFrameText(const CDemoDoc& doc, const CarpetSettings& settings);

class ColorCardLayout : public PageLayout {
 public:
  static constexpr int kSwatchSize = 700;
  static constexpr int kSwatchTop = 100;
  static constexpr int kSwatchLeft = 10100;
  static constexpr int kSwatchPitch = 800;
  // The boxes start this much lower when the swatches stand without the properties block.
  static constexpr int kSwatchBand = 1100;

  int Kind() const override { return kPrintColorCard; }
  bool PrintsProperties(const CarpetSettings& settings) const override;
  void LayOut(CXDC& cursor, const PageContext& context) override;
};

class PaletteReportLayout : public PageLayout {
 public:
  // The frame text needs the design's figures; doc must outlive the layout.
  explicit PaletteReportLayout(const CDemoDoc& doc) : doc_(doc) {}
  int Kind() const override { return kPrintPaletteReport; }
  bool PrintsProperties(const CarpetSettings& settings) const override;
  std::string FrameText(const CarpetSettings& settings) const override;
  void LayOut(CXDC& cursor, const PageContext& context) override;

 private:
  const CDemoDoc& doc_;
};

class BriefReportLayout : public PageLayout {
 public:
  int Kind() const override { return kPrintBriefReport; }
  bool PrintsProperties(const CarpetSettings& settings) const override;
  std::string FrameText(const CarpetSettings& settings) const override;
  void LayOut(CXDC& cursor, const PageContext& context) override;
};

// The report rows' steps and colours, in 0.01 mm and 0x00BBGGRR.
inline constexpr int kReportRowHeight = 800;
inline constexpr int kReportSwatch = 700;
inline constexpr uint32_t kReportHeaderGrey = 0xE6E6E6;

}  // namespace nilgo
