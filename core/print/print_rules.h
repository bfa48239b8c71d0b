#pragma once
// What a design must be for each print job. The program greys its commands by these rules and
// nilgo-cli refuses by them, so both agree on what can be printed.
namespace nilgo {

class CDemoDoc;

// The maps and reports list knots by colour: they need an 8-bit design with no floating layer
// in front of it.
bool CanPrintMap(const CDemoDoc* doc);

// The plain picture prints whatever design there is.
bool CanPrintPicture(const CDemoDoc* doc);

}  // namespace nilgo
