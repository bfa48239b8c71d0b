/*
 * Builds a design from a coded-map text and the colour card of an existing design. Options and the
 * output type are checked first, then the text and the card are read, and only then is the map
 * decoded and the result passed to SaveNewDesign.
 */
#include "coded_map_commands.h"

#include <filesystem>
#include <ostream>

#include "cli_commands.h"
#include "core/codedmap/coded_map_reader.h"
#include "core/imaging/codecs/image_types.h"
#include "core/io/companion.h"
#include "core/model/demo_doc.h"
#include "core/util/atomic_file.h"

namespace nilgo::cli {

int ImportCoded(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Options o = ParseOptions(args, {"--card", "-o", "--knots"});
  if (!o.error.empty()) return Fail(err, o.error);
  if (o.positional.size() != 1 || o.card.empty() || o.output.empty())
    return Fail(err, "import-coded needs TEXT --card DESIGN -o OUT [--knots WxH]");
  if (!CanSaveType(TypeFromPath(o.output)))
    return Fail(err, o.output + ": cannot save a design in this file type");
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadFileBytes(o.positional[0], bytes, error)) return Fail(err, o.positional[0] + ": " + error);
  auto card = OpenDesign(o.card, err);
  if (!card) return 1;

  CodedMapError fault;
  // text only points into bytes, so bytes must stay unchanged until DesignFromCodedMap has
  // returned.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Without --knots both sizes are passed as 0; with "--knots 300x400" they are 300 and 400.
  std::unique_ptr<DesignImage> design =
      DesignFromCodedMap(text, *card, o.knots ? o.knots->first : 0, o.knots ? o.knots->second : 0, fault);
  // A fault without a line is the card's (or the size's), not the text's.
  if (!design) return Fail(err, (fault.line == 0 ? o.card : o.positional[0]) + ": " + fault.Describe());
  bytes = {};
  return SaveNewDesign(std::move(design), o.output, out, err);
}

}  // namespace nilgo::cli
