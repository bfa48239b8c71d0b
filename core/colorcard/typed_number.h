#pragma once
// Numbers typed into the boxes of the colour-card dialogs, read the way those boxes read them.
#include <cstdint>
#include <string>
#include <string_view>

namespace nilgo {

// Leading decimal integer of a typed text: spaces, an optional sign, digits; anything after
// them (a decimal point included) is ignored, and a text without a number reads 0. Values
// beyond the 32-bit range stop at its ends.
int32_t NumberFromText(std::string_view text);

// A value as printf's "%2.4f" shows it, but always with a full stop: the program may run under
// a locale whose decimal separator is another character.
std::string FixedFourDecimals(double value);

}  // namespace nilgo
