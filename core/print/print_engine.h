#pragma once
// The print engine of one design view: the current job's kind and layout, the pages known so
// far, the frame text, and the rendering of any one page. The platform's print and preview
// machinery asks for pages one at a time, in any order; each rendering lays the job out with a
// fresh cursor and draws only its own page, and raises the page count as the layout finds more.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/print/page_layout.h"
#include "core/print/surface.h"

namespace nilgo {

class CDemoDoc;
struct CarpetSettings;

class PrintEngine {
 public:
  // Both must outlive the engine; the engine reads them afresh for every page.
  PrintEngine(const CDemoDoc& doc, const CarpetSettings& settings);
  ~PrintEngine();

  // A print command: the layout becomes the current job and the page count starts at 1.
  void StartJob(std::unique_ptr<PageLayout> layout);
  int PrintKind() const { return layout_ ? layout_->Kind() : kPrintPicture; }
  PageLayout* Layout() { return layout_.get(); }
  const PageLayout* Layout() const { return layout_.get(); }

  // --- the print hooks, in the order the platform calls them for a job ---------------------
  // Rebuilds the frame text; the job's maximum page is then PageCount().
  void Prepare();
  // Starts the job's pages afresh: the page count goes back to 1 and the first rendering
  // finds them all again.
  void BeginJob();
  // Renders page (from 1) onto the surface, between its BeginPage and EndPage.
  void RenderPage(Surface& surface, int page);
  void EndJob();

  // Lays the whole job out on the surface's page without drawing anything, so that
  // PageCount() is the job's number of pages. Call it between BeginJob and EndJob.
  int CountPages(Surface& surface);

  // A whole job onto a device, from preparing to ending it: pages first..last, as far as the
  // job reaches, each between the surface's BeginPage and EndPage. A range short of the whole
  // job has its pages counted first, so it prints what a run from page 1 prints there.
  // pageDone, when given, hears each page as it is drawn, with the pages known so far, and
  // stops the job by returning false. Returns the job's page count.
  int PrintPages(Surface& surface, int first, int last,
                 const std::function<bool(int page, int pages)>& pageDone = {});
  // Whether the last rendering or job was stopped by progress or pageDone returning false.
  bool Cancelled() const { return cancelled_; }

  // The settings sheet was confirmed: new frame text, and pages are counted again.
  void SettingsChanged();

  // Pages known so far; after a layout that ran to the end, the job's number of pages.
  int PageCount() const { return pageCount_; }
  const std::string& FrameText() const { return frameText_; }

  PreviewPageRect previewPageRect;
  // The pages are drawn for the preview on screen: a map may leave out what is too fine to
  // see at the preview's scale. Paper and PDF always get every line.
  bool previewing = false;
  // The program's version, printed after "NK " at the bottom left of every page.
  std::string versionText;
  // Progress of long layouts, and the way to cancel them (see PageContext::progress).
  LayoutWatch progress;

 private:
  void DrawFooter(Surface& surface, int page);
  void LayOutProperties(CXDC& cursor);

  const CDemoDoc& doc_;
  const CarpetSettings& settings_;
  std::unique_ptr<PageLayout> layout_;
  int pageCount_ = 1;
  bool cancelled_ = false;
  std::string frameText_;
};

// The number of colours of the colour card: its list's rows.
int CardColorCount(const CDemoDoc& doc);
// Rows woven in 7 cm at v rows per metre, rounded to whole rows.
int RowsPer7Cm(int rowsPerMetre);

}  // namespace nilgo
