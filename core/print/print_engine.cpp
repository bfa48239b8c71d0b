#include "core/print/print_engine.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/model/demo_doc.h"
#include "core/print/measure_only_surface.h"
#include "core/print/print_format.h"
#include "core/print/print_texts.h"
#include "core/settings/carpet_settings.h"
#include "core/util/text.h"

namespace nilgo {
namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// The footer band: the bottom 5 mm of every page.
constexpr int kFooterBand = 500;

// The properties block: picture box, table cells and the frame box, in 0.01 mm.
constexpr int kPictureBoxWidth = 5000;
constexpr int kPictureBoxHeight = 4550;
constexpr int kPictureWidth = 4800;
constexpr int kPictureHeight = 4350;
constexpr int kTableRowHeight = 600;
constexpr int kTableRowPitch = 650;
constexpr int kTableGapBelow = 1000;
constexpr PageRect kNameCell{5150, 0, 9950, kTableRowHeight};
constexpr PageRect kLabelCell{7950, 0, 9950, kTableRowHeight};
constexpr PageRect kValueCell{5150, 0, 7800, kTableRowHeight};
constexpr int kFrameBoxLeft = 10100;
constexpr int kFrameTextInset = 100;

PageRect AtY(PageRect cell, int y) {
  cell.top += y;
  cell.bottom += y;
  return cell;
}

void Cell(Surface& surface, const PageRect& box, const std::string& text) {
  surface.DrawRectangle(box);
  surface.DrawTextBox(box, text, kAlignCenter | kVCenter);
}

int Rounded(double value) { return int(value + 0.5); }

}  // namespace

int CardColorCount(const CDemoDoc& doc) { return int(doc.ColorCardList().size()); }

int RowsPer7Cm(int rowsPerMetre) { return Rounded(rowsPerMetre * 7 / 100.0); }

PrintEngine::PrintEngine(const CDemoDoc& doc, const CarpetSettings& settings)
    : doc_(doc), settings_(settings) {}

PrintEngine::~PrintEngine() = default;

void PrintEngine::StartJob(std::unique_ptr<PageLayout> layout) {
  layout_ = std::move(layout);
  pageCount_ = 1;
}

void PrintEngine::Prepare() {
  frameText_ = layout_ ? layout_->FrameText(settings_) : std::string();
}

void PrintEngine::BeginJob() {
  // Pages are counted afresh: the job may be laid out on another page than the last time.
  pageCount_ = 1;
  cancelled_ = false;
  if (layout_) layout_->BeginJob(doc_, settings_);
}

void PrintEngine::EndJob() {
  if (layout_) layout_->EndJob();
}

int PrintEngine::CountPages(Surface& surface) {
  MeasureOnlySurface measuring(surface);
  if (layout_) layout_->LayOutWholeJobNext();
  RenderPage(measuring, 1);
  return pageCount_;
}

int PrintEngine::PrintPages(Surface& surface, int first, int last,
                            const std::function<bool(int, int)>& pageDone) {
  Prepare();
  // A new job: pages are counted again on this page, and the first rendering runs the layout
  // to its end, so the loop below sees every page.
  BeginJob();
  first = std::max(first, 1);
  // A range is counted first, so it ends where the job does, whichever page it starts on.
  if (first > 1 || last < INT_MAX) CountPages(surface);
  for (int p = first; !cancelled_ && p <= std::min(last, pageCount_); ++p) {
    RenderPage(surface, p);
    if (pageDone && !cancelled_ && !pageDone(p, pageCount_)) cancelled_ = true;
  }
  EndJob();
  return pageCount_;
}

void PrintEngine::SettingsChanged() {
  Prepare();
  pageCount_ = 1;
  if (layout_) layout_->SettingsChanged(doc_, settings_);
}

void PrintEngine::RenderPage(Surface& surface, int page) {
  surface.BeginPage(page);
  const DesignImage* image = doc_.Background();
  if (!image || !image->IsValid()) {
    surface.EndPage();
    return;
  }
  CXDC cursor(surface, page);
  const int W = cursor.PageWidth(), H = cursor.PageHeight();
  cursor.MakeFont(kFontLabels, 80);
  cursor.MakeFont(kFontRowHeaders, 120);
  cursor.MakeFont(kFontTable, 120);
  // A size below one tenth of a point draws nothing readable; the settings page refuses it,
  // but a settings file may still hold one.
  cursor.MakeFont(kFontNumbers, std::max(1, int(settings_.FontSize)),
                  Utf16ToUtf8(settings_.FontFace));
  cursor.SelectFont(kFontRowHeaders);

  const int w = image->GetWidth(), h = image->GetHeight(), v = image->GetYDPM();
  double d = 100000.0 / v;  // one knot at its real size on the carpet
  if (PrintKind() == kPrintCheckeredMap && settings_.SetSizeWithPaper == 1) {
    // The whole design on one page, above the footer band.
    d = int64_t(w) * (H - kFooterBand) > int64_t(h) * W ? double(W) / w
                                                        : double(H - kFooterBand) / h;
  }
  const double knotsPerPage = W / d;
  PageContext context{.doc = doc_,
                      .image = *image,
                      .settings = settings_,
                      .page = page,
                      .cellSize = d,
                      .rowsPerPage = (H - kFooterBand) / d,
                      .knotsPerPage = knotsPerPage,
                      .previewScale = (previewPageRect.right - previewPageRect.left) / knotsPerPage,
                      .preview = previewing,
                      .gridPens = {},
                      .thinPen = {},
                      .progress = {}};
  if (progress)
    context.progress = [this](const LayoutProgress& at) {
      if (!cancelled_ && !progress(at)) cancelled_ = true;
      return !cancelled_;
    };
  cursor.MakeFont(kFontCell1, int(d / 3));
  cursor.MakeFont(kFontCell2, int(d / 4));
  cursor.MakeFont(kFontCell3, int(d / 5));

  context.gridPens = {Pen{settings_.LineThickness, uint32_t(settings_.ShLineColor)},
                      Pen{settings_.LineThickness2, uint32_t(settings_.ShLineColor2)},
                      Pen{settings_.LineThickness3, uint32_t(settings_.ShLineColor3)}};
  context.thinPen = Pen{1, kBlack};
  surface.SetPen(context.thinPen);
  surface.SetBrush(kWhite);
  surface.SetTextColor(kBlack);
  cursor.SelectFont(kFontLabels);

  DrawFooter(surface, page);
  if (layout_ && layout_->PrintsProperties(settings_)) LayOutProperties(cursor);
  cursor.SetColumns(1, 1);
  if (layout_) layout_->LayOut(cursor, context);
  pageCount_ = std::max(pageCount_, cursor.MaxPage());
  surface.EndPage();
}

// Every page, whatever the kind: the page number with the carpet's name and the footer text,
// and the program's version at the left.
void PrintEngine::DrawFooter(Surface& surface, int page) {
  const int W = surface.PageWidth(), H = surface.PageHeight();
  const DesignImage& image = *doc_.Background();
  const std::string text =
      image.IsIndexed()
          ? FormatText(kFooterFormat, kRightToLeftEmbedding, page, doc_.carpetName.c_str(),
                       Utf16ToUtf8(settings_.CodingDownAd).c_str())
          : std::string(kNotACarpetText);
  surface.DrawTextBox({0, H - kFooterBand, W - 1000, H}, text, kAlignRight);
  surface.DrawTextBox({0, H - kFooterBand, 2000, H}, kVersionPrefix + versionText, kAlignRight);
}

// The top of page 1: the design's picture, the table of its properties and the frame box.
// It is laid out for every page so that page 1's content starts at the same place in every
// rendering; it is drawn only on page 1.
void PrintEngine::LayOutProperties(CXDC& cursor) {
  Surface& surface = cursor.surface();
  const DesignImage& image = *doc_.Background();
  const int w = image.GetWidth(), h = image.GetHeight();
  cursor.SetColumns(1, 2);
  const int y0 = cursor.Y();
  if (cursor.OnTarget()) {
    surface.DrawRectangle({0, y0, kPictureBoxWidth, y0 + kPictureBoxHeight});
    int64_t fw = kPictureWidth, fh = kPictureHeight;
    if (int64_t(h) * kPictureWidth < int64_t(w) * kPictureHeight)
      fh = int64_t(h) * kPictureWidth / w;
    else
      fw = int64_t(w) * kPictureHeight / h;
    const int left = int((kPictureBoxWidth - fw) / 2);
    const int top = y0 + int((kPictureBoxHeight - fh) / 2);
    surface.DrawImage({left, top, left + int(fw), top + int(fh)}, image);
  }

  cursor.SelectFont(kFontTable);
  const char* const mark = kRightToLeftEmbedding;
  const struct {
    const char* label;
    std::string value;
  } rows[] = {
      {kColorCountLabel, FormatText(kColorCountFormat, mark, CardColorCount(doc_))},
      {kSectionsLabel,
       FormatText(kSectionsFormat, mark, Rounded(doc_.Sections(settings_.PointPerMoqat)))},
      {kSizeCmLabel, FormatText(kSizeCmFormat, mark, int(doc_.WidthCm()), int(doc_.HeightCm()))},
      {kRowsPer7CmLabel, FormatText(kRowsPer7CmFormat, mark, RowsPer7Cm(image.GetYDPM()))},
      {kKnotsLabel, FormatText(kKnotsFormat, mark, w, h)},
      {kCarpetCountLabel, FormatText(kCarpetCountFormat, mark, int(settings_.CarpetCount))},
  };
  if (cursor.OnTarget()) Cell(surface, AtY(kNameCell, cursor.Y()), doc_.carpetName);
  for (const auto& row : rows) {
    cursor.NewLine(kTableRowPitch);
    if (!cursor.OnTarget()) continue;
    Cell(surface, AtY(kLabelCell, cursor.Y()), row.label);
    Cell(surface, AtY(kValueCell, cursor.Y()), row.value);
  }
  cursor.NewLine(kTableRowPitch);
  cursor.NewLine(kTableGapBelow);
  cursor.firstPageTop = cursor.Y();
  cursor.SelectFont(kFontLabels);

  if (cursor.OnTarget()) {
    const int W = cursor.PageWidth();
    surface.DrawRectangle({kFrameBoxLeft, 0, W, kPictureBoxHeight});
    surface.DrawTextBox(
        {kFrameBoxLeft + kFrameTextInset, 0, W - kFrameTextInset, kPictureBoxHeight}, frameText_,
        kAlignRight | kWordWrap);
  }
}

}  // namespace nilgo
