// Arbitrary bytes as a coded-map text, read onto a card of 9 × 7 knots and 20 colours: any
// marks, numbers and bytes.
// A refusal must name its line and column; a text that reads must give exact knot counts, and
// its export must read back.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "core/codedmap/coded_map_notation.h"
#include "core/codedmap/coded_map_reader.h"

namespace {

const nilgo::CDemoDoc& Card() {
  static const std::unique_ptr<nilgo::CDemoDoc> card = [] {
    auto doc = std::make_unique<nilgo::CDemoDoc>();
    auto image = std::make_unique<nilgo::DesignImage>();
    image->Create(9, 7, 8);
    for (int i = 0; i < 20; ++i) image->SetPaletteColorValue(i, nilgo::MakeColor(uint8_t(i * 12), 90, 200));
    doc->SetBackground(std::move(image));
    return doc;
  }();
  return *card;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  nilgo::CodedMapError error;
  auto design = nilgo::DesignFromCodedMap(text, Card(), 0, 0, error);
  if (!design) {
    if (error.line < 1 || error.column < 1 || error.text.empty()) std::abort();
    return 0;
  }
  const auto counted = design->CountKnotsSlow();
  for (int i = 0; i < nilgo::kPaletteSize; ++i)
    if (design->colorCard[i].knotCount != counted[i]) std::abort();
  nilgo::CDemoDoc doc;
  doc.SetBackground(std::move(design));
  const std::string again = nilgo::ColorPriorityText(doc);
  nilgo::CodedMapError second;
  if (!nilgo::DesignFromCodedMap(again, Card(), 0, 0, second)) std::abort();
  return 0;
}
