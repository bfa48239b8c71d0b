/*
 * Turns the words after export into one of two text exports. The first word picks the kind and is
 * cut off; priority is handled here, while checkered goes on to the device commands with the
 * remaining arguments. The status that comes back is the exit status of the whole tool.
 */
#include "export_commands.h"

#include <ostream>

#include "cli_commands.h"
#include "core/codedmap/coded_map_notation.h"
#include "core/model/demo_doc.h"
#include "device_commands.h"

namespace nilgo::cli {

namespace {

int Priority(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Options o = ParseOptions(args, {"-o"});
  if (!o.error.empty()) return Fail(err, o.error);
  if (o.positional.size() != 1 || o.output.empty())
    return Fail(err, "export priority needs DESIGN -o FILE");
  auto doc = OpenDesign(o.positional[0], err);
  if (!doc) return 1;
  const DesignImage& image = *doc->Background();
  if (!image.IsIndexed())
    return Fail(err, o.positional[0] + ": a true-colour picture has no colour card to number its knots by");
  std::string error;
  // The summary below is printed only once the write has succeeded, so a line on out means that
  // the text is in place.
  if (!WriteColorPriorityFile(*doc, o.output, error)) return Fail(err, o.output + ": " + error);
  out << o.output << ": " << image.GetHeight() << " rows of " << image.GetWidth() << " knots in "
      << NotationColorCount(*doc) << " colours\n";
  return 0;
}

}  // namespace

int Export(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Fail(err, "export needs a kind: priority or checkered");
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "priority") return Priority(rest, out, err);
  if (args[0] == "checkered") return ExportCheckered(rest, out, err);
  return Fail(err, "unknown export \"" + args[0] + "\"; the kinds are: priority, checkered");
}

}  // namespace nilgo::cli
