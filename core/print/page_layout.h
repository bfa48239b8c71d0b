#pragma once
// One kind of printed job (the picture, the coded map, the maps and reports): what the print
// engine asks of it. The engine runs the steps every kind shares (fonts, footer, properties
// block) and hands the cursor to the layout for the kind's own content.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "core/print/cxdc.h"
#include "core/print/surface.h"

namespace nilgo {

class CDemoDoc;
class DesignImage;
struct CarpetSettings;

// The print kinds, by the number the view keeps for its current job.
enum PrintKind : int {
  kPrintPicture = 0,
  kPrintColorCard = 1,
  kPrintPaletteReport = 2,
  kPrintBriefReport = 3,
  kPrintCheckeredMap = 4,
  kPrintTraditionalMap = 5,
  kPrintCodedMap = 6,
};

// Font slots of every page rendering.
enum FontSlotId : int {
  kFontLabels = 0,      // footer, labels, frame text, report headers (8 pt)
  kFontRowHeaders = 1,  // traditional map row headers (12 pt)
  kFontTable = 2,       // properties table, report rows, coded-map group text (12 pt)
  kFontNumbers = 3,     // coded-map numbers: the FontSize and FontFace settings
  kFontCell1 = 4,       // one-character cell labels: a third of the cell size
  kFontCell2 = 5,       // two-character cell labels: a quarter
  kFontCell3 = 6,       // three or more characters: a fifth
};

// Screen rectangle, in preview pixels, of the page the preview is about to render.
struct PreviewPageRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Where a long layout has got to: the row it has just laid out (rows numbered as the job
// prints them), the first and last rows of the job, and the page the row ended on.
struct LayoutProgress {
  int row = 0;
  int firstRow = 0;
  int lastRow = 0;
  int page = 1;
};

// Hears a long layout's progress; false when the job has been cancelled, and the layout then
// stops where it is.
using LayoutWatch = std::function<bool(const LayoutProgress&)>;

// What a layout sees while it lays out one page.
struct PageContext {
  const CDemoDoc& doc;
  const DesignImage& image;  // the design (background layer)
  const CarpetSettings& settings;
  int page = 1;             // the page being rendered
  double cellSize = 0;      // d: 0.01 mm per knot on the maps
  double rowsPerPage = 0;   // (H - 500) / d
  double knotsPerPage = 0;  // W / d
  double previewScale = 0;  // preview pixels per knot
  bool preview = false;     // drawn for the preview on screen, not for paper
  std::array<Pen, 3> gridPens{};
  Pen thinPen{};
  // Progress of a long layout, row by row; empty when nobody asks.
  LayoutWatch progress;
};

class PageLayout {
 public:
  virtual ~PageLayout() = default;
  virtual int Kind() const = 0;
  // Whether page 1 starts with the carpet properties block (the kind's settings flag).
  virtual bool PrintsProperties(const CarpetSettings&) const { return false; }
  // The text of the frame box beside the properties block.
  virtual std::string FrameText(const CarpetSettings&) const { return {}; }
  // A job starts and ends (printing from the preview starts a new job).
  virtual void BeginJob(const CDemoDoc&, const CarpetSettings&) {}
  virtual void EndJob() {}
  // The settings changed while the job is open: whatever was worked out from them is stale.
  virtual void SettingsChanged(const CDemoDoc&, const CarpetSettings&) {}
  // Lays the content out with the cursor, drawing only what falls on the context's page.
  virtual void LayOut(CXDC& cursor, const PageContext& context) = 0;
  // The next rendering lays the whole job out, whatever its page, so that it counts every
  // page. Layouts that always do need nothing here.
  virtual void LayOutWholeJobNext() {}
};

}  // namespace nilgo
