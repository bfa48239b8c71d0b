#pragma once
// Texts of the print windows that the core's print texts do not hold.
namespace nilgo {

// The carpet menu's sub-menu of printed maps.
inline constexpr char kMapOutputMenu[] = "خروجي نقشه";
// The preview's extra button: the same pages, on A4, into a PDF file.
inline constexpr char kPreviewSavePdfText[] = "PDF";
inline constexpr char kPreviewSavePdfTip[] = "Save as PDF";
inline constexpr char kPdfFilter[] = "PDF (*.pdf)";

}  // namespace nilgo
