#include "core/imaging/text_record.h"

namespace nilgo {

// Out of line: inlined into a caller that passes a short literal, GCC 12 warns about the index
// of the branch that only longer texts take.
std::u16string_view ClampText(std::u16string_view text) {
  if (text.size() <= kMaxTextUnits) return text;
  std::u16string_view cut = text.substr(0, kMaxTextUnits);
  if (cut.back() >= 0xD800 && cut.back() <= 0xDBFF) cut.remove_suffix(1);
  return cut;
}

}  // namespace nilgo
