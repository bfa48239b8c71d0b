#pragma once
// Texts of the print windows that the core's print texts do not hold.
namespace nilgo {

// The carpet menu's sub-menu of printed maps.
inline constexpr char kMapOutputMenu[] = "خروجي نقشه";
// The page the preview shows and the job's pages, in its tool bar; the same while pages are
// laid out, in its status bar.
inline constexpr char kPreviewPageFormat[] = "صفحه %1 از %2";
// A long job's progress while it is laid out: the row, the job's last row and the page.
inline constexpr char kLayoutProgressFormat[] = "ردیف %1 از %2 — صفحه %3";
// Stops a job that is being laid out, printed or written.
inline constexpr char kJobCancelText[] = "لغو";
// The preview's extra button: the same pages, on the same page set-up, into a PDF file.
inline constexpr char kPreviewSavePdfText[] = "PDF";
inline constexpr char kPreviewSavePdfTip[] = "Save as PDF";
inline constexpr char kPdfFilter[] = "PDF (*.pdf)";

}  // namespace nilgo
