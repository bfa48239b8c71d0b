#pragma once
// The carpet's own words, which windows, pages and the weaving boxes all label their fields
// with: one name each, so a correction reaches every place the word is shown.
namespace nilgo {

inline constexpr char kRowWord[] = "رج";
inline constexpr char kKnotWord[] = "گره";
inline constexpr char kColorWord[] = "رنگ";
inline constexpr char kCarpetWord[] = "فرش";

}  // namespace nilgo
