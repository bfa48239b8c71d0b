#pragma once
// nilgo-cli stats: the figures of a design for the dyer, the yarn buyer and the weaver.
#include <iosfwd>
#include <string>
#include <vector>

namespace nilgo::cli {

// stats DESIGN [--json] [--carpets N] [--settings FILE]
// Per colour and per yarn kind: knots (for N carpets, CarpetCount by default), yarn length,
// weight, skeins, dye lots, and the dyeing and yarn prices: the palette report's figures;
// then the weaver's figures at the default rates, as weaving-stats gives them.
int Stats(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace nilgo::cli
