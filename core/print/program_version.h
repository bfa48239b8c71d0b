#pragma once
// The program's version: shown by the program and printed after "NK " at the foot of every page,
// by the program and nilgo-cli alike.
namespace nilgo {

inline constexpr char kProgramVersion[] = "5.8.1065";

}  // namespace nilgo
