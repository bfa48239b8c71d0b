#pragma once
// The printed coded map, the weaver's working document: for every row of the range, a header
// with the row number and its height, then one line per colour of the row with the colour's
// number, its knot count and the runs of its knots (first-last), flowing through the columns
// of the page. Rows are printed in groups of DasteRaj rows, and each group starts a new page.
//
// Rendering a page never lays the job out from row 1: a table of the page on which each group
// starts lets a rendering begin at the last group known to start on or before its page, and
// it stops once it has passed its page. The first rendering of a job runs to the end, so the
// number of pages is known at once and the table is full. A group may fill many pages, so the
// cursor's position at the start of every row is kept too: a rendering resumes at the last
// row known to start before its page when that is later than its group's start. Both tables
// hold only what a layout from the beginning would have found, so every page comes out the
// same whichever page is rendered first.
#include <cstdint>
#include <string>
#include <vector>

#include "core/print/page_layout.h"

namespace nilgo {

// Rows and knots of a job, 1-based and inclusive, rows counted from the bottom.
struct CodedMapRange {
  int fromRow = 1;
  int toRow = 1;
  int fromKnot = 1;
  int toKnot = 1;
  friend bool operator==(const CodedMapRange&, const CodedMapRange&) = default;
};

// The whole design.
CodedMapRange WholeDesignRange(const DesignImage& image);

class CodedMapLayout : public PageLayout {
 public:
  // No group has a known start page yet.
  static constexpr int32_t kUnknownStartPage = 10000;
  // Light grey of the row and colour headers, and the green mark after a colour's header.
  static constexpr uint32_t kHeaderGrey = 0xE6E6E6;
  static constexpr uint32_t kColorMarkGreen = 0x00FF00;
  static constexpr int kColorMarkSize = 50;

  // The next rendering runs to the end of the job (the command asks for it).
  explicit CodedMapLayout(const CodedMapRange& range);

  int Kind() const override { return kPrintCodedMap; }
  bool PrintsProperties(const CarpetSettings& settings) const override;
  std::string FrameText(const CarpetSettings& settings) const override;
  // A fresh table: only the group holding fromRow has a start page, page 1; the next
  // rendering runs to the end.
  void BeginJob(const CDemoDoc& doc, const CarpetSettings& settings) override;
  void EndJob() override;
  // The group size may have changed: a fresh table, and the next rendering runs to the end.
  void SettingsChanged(const CDemoDoc& doc, const CarpetSettings& settings) override;
  void LayOut(CXDC& cursor, const PageContext& context) override;
  void LayOutWholeJobNext() override { fullLayoutPass = true; }

  const CodedMapRange& Range() const { return range_; }
  // Start page of each group of DasteRaj rows, group g holding rows g·D + 1 to (g + 1)·D;
  // empty outside a job.
  const std::vector<int32_t>& GroupStartPages() const { return groupStartPage_; }

  // Whether the next rendering lays out every row, whatever its page.
  bool fullLayoutPass = true;

  // Where row b (1-based) started, as far as layouts have reached; page 0 where not yet.
  const std::vector<CXDC::Position>& RowStarts() const { return rowStart_; }

 private:
  void EnsureTable(int height, int rowsPerGroup);
  // The row after which the layout of page p begins, and where the cursor is then.
  int ResumeRow(int p, int groupRow) const;

  CodedMapRange range_;
  std::vector<int32_t> groupStartPage_;
  int tableRowsPerGroup_ = 0;
  std::vector<CXDC::Position> rowStart_;
  // Reused between rows: the runs of each colour in the range, as (first, past-last) knots.
  std::vector<std::vector<std::pair<int, int>>> runs_;
};

}  // namespace nilgo
