#pragma once
// The texts of the confirming and cancelling buttons that the program's own dialogs write out
// (Qt's standard buttons take theirs from its Persian translation).
namespace nilgo {

inline constexpr char kOkButtonText[] = "تایید";
inline constexpr char kCancelButtonText[] = "لغو";

}  // namespace nilgo
