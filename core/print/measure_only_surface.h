#pragma once
// A surface that measures as the device under it does and draws nothing: a job laid out on it
// breaks its lines, columns and pages exactly as on the device, so its pages are counted
// without a single sheet being drawn.
#include "core/print/surface.h"

namespace nilgo {

class MeasureOnlySurface : public Surface {
 public:
  // device must outlive this surface.
  explicit MeasureOnlySurface(Surface& device) : device_(device) {}

  int PageWidth() const override { return device_.PageWidth(); }
  int PageHeight() const override { return device_.PageHeight(); }
  void BeginPage(int) override {}
  void EndPage() override {}
  void SetFont(const PrintFont& font) override { device_.SetFont(font); }
  TextExtent MeasureText(std::string_view text) override { return device_.MeasureText(text); }
  int MeasureWrappedHeight(std::string_view text, int width) override {
    return device_.MeasureWrappedHeight(text, width);
  }
  void DrawText(int, int, std::string_view, unsigned) override {}
  void DrawTextBox(const PageRect&, std::string_view, unsigned) override {}
  void SetTextColor(uint32_t) override {}
  void SetPen(const Pen&) override {}
  void SetBrush(uint32_t) override {}
  void DrawLine(int, int, int, int) override {}
  void FillRect(const PageRect&, uint32_t) override {}
  void DrawRectangle(const PageRect&) override {}
  void DrawImage(const PageRect&, const DesignImage&) override {}
  void DrawPixels(const PageRect&, const PixelBlock&, const PageRect&) override {}

 private:
  Surface& device_;
};

}  // namespace nilgo
