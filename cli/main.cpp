// nilgo-cli: the carpet core without a screen, for workshops and scripts.
#include <QCoreApplication>
#include <csignal>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "coded_map_commands.h"
#include "export_commands.h"
#include "device_commands.h"
#include "from_picture_command.h"
#include "print_commands.h"
#include "speak_command.h"
#include "stats_command.h"
#include "weaving_stats_command.h"
#include "core/util/atomic_file.h"

namespace {

// The whole help text, sent to standard output when help is asked for or no command is given, and
// to standard error after an unknown command. Nothing ties it to the parsers, so a changed option,
// default or limit has to be changed here by hand as well. The adjacent literals join into one
// string, so each printed line needs its own \n.
constexpr char kUsage[] =
    "usage: nilgo-cli COMMAND ...\n"
    "  info DESIGN [--json]                 size, density, names and the colour card\n"
    "  convert IN OUT [--knots WxH] [--density N [--unit K]] [--frame N]\n"
    "                                       open any supported file, optionally resample to the\n"
    "                                       knot grid, save by the extension of OUT\n"
    "  map PICTURE --card DESIGN [--metric components|lightness] [--knots WxH] [--frame N] -o OUT\n"
    "                                       put a picture onto the colour card of a design\n"
    "  from-picture PHOTO --colours N [--card DESIGN] [--knots WxH | --cm WxH --density D [--unit U]]\n"
    "        [--dither] [--min-run K] -o DESIGN\n"
    "                                       a photograph to a design of N yarn colours chosen\n"
    "                                       from it (with --card, the card's ticked colours, or\n"
    "                                       all of them, kept and only the rest chosen); one knot\n"
    "                                       per pixel without a size; --min-run K merges lone\n"
    "                                       knots and runs shorter than K knots (0: off)\n"
    "  weaving-stats DESIGN [--json] [--knots-per-day N] [--seconds-per-change S] [--hours-per-day H]\n"
    "                                       runs, colour changes, lone knots and colours of every\n"
    "                                       row, and the weaving time (defaults 10000 knots a day,\n"
    "                                       4 s a yarn change, 8-hour days)\n"
    "--frame N takes frame N (from 1, the default) of a file that holds several.\n"
    "  print coded-map DESIGN -o OUT.pdf [--rows A-B] [--knots A-B] [--settings FILE]\n"
    "        [--paper A4|A3|A5|Letter|Legal] [--landscape]\n"
    "  print checkered|traditional|colour-card|palette-report|brief-report DESIGN -o OUT.pdf\n"
    "        [--settings FILE] [--paper ...] [--landscape]\n"
    "  print picture DESIGN -o OUT.pdf [--settings FILE] [--paper ...] [--landscape]\n"
    "                                       the maps, the dyer's reports or the plain picture,\n"
    "                                       on A4 portrait\n"
    "                                       pages with 6 mm margins unless asked otherwise,\n"
    "                                       with the user's settings or those of FILE\n"
    "  stats DESIGN [--json] [--carpets N] [--settings FILE]\n"
    "                                       per colour and yarn kind: knots, yarn length and\n"
    "                                       weight, skeins, dye lots and prices, as the palette\n"
    "                                       report prints them, then the weaver's figures as\n"
    "                                       weaving-stats gives them\n"
    "  speak DESIGN [--rows A-B] (-o OUT.wav|OUT.ogg | --play | --list) [--clips DIR]\n"
    "        [--find MS --tie MS --change MS]\n"
    "                                       the virtual weaver's reading of the rows as one\n"
    "                                       sound file, played on the default sound device\n"
    "                                       (Ctrl+C stops it), or its clips and waits as text\n"
    "  export priority DESIGN -o FILE      the colour-priority text: for every row \"*ROW\", for\n"
    "                                       every colour in it \"/COLOUR\" and its knots, in\n"
    "                                       plain ASCII with CR LF line ends\n"
    "  import-coded TEXT --card DESIGN -o OUT [--knots WxH]\n"
    "                                       a design from its coded-map text, on the colours\n"
    "                                       and the size of the card's design (or WxH knots)\n"
    "  device plan DESIGN -o FILE.bmp       the scrambled plan file of the audio map reader\n"
    "  device read-plan FILE.bmp -o DESIGN  the design back from a plan file\n"
    "  device package DESIGN --folder DIR [--force]\n"
    "                                       the audio-plan package (.NKA) in DIR, named after\n"
    "                                       the Latin name (letters A-Z and digits 0-9 only);\n"
    "                                       --force replaces a package of that name\n"
    "  device carpet-file DESIGN -o FILE.nk the carpet file of the older readers\n"
    "  export checkered DESIGN -o FILE [--per-line L]\n"
    "                                       every row's colour numbers, top row first, as text\n"
    "Density units (--unit): 0 knots in 7 cm, 1 knots in 6.5 cm, 2 knots per cm, 3 knots per\n"
    "metre, 4 knots per inch, 5 length of 100 knots in cm, 6 knot width in mm.\n"
    "After \"--\" every argument is a file name, so a name may begin with \"-\".\n"
    "Numbers may be written in ASCII, Persian or Arabic-Indic digits.\n";

// Picks the command by the first word and gives it the rest. The list is taken by value because
// the command word is erased from it. A command's own status passes through unchanged, while 2 is
// returned here for a line that names no known command. For example, info rug.bmp --json calls
// Info with rug.bmp and --json.
int Run(std::vector<std::string> args) {
  // The test for an empty list has to come first, since the comparisons after it read args[0].
  // Only the first word is looked at, so --help after a command name is left to that command.
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << kUsage;
    // The text is the same in both cases but the status is not: a request for help succeeds, while
    // a bare nilgo-cli gives 2, so a script that lost its arguments sees a failure.
    return args.empty() ? 2 : 0;
  }
  // A copy, not a reference: the erase below moves the later arguments down, and args[0] would
  // then be the first argument of the command or nothing at all.
  const std::string command = args[0];
  args.erase(args.begin());
  // Each match returns at once, so one command runs at most. The streams are handed over as
  // parameters, with std::cout for results and std::cerr for messages, so redirected results stay
  // free of error text.
  if (command == "info") return nilgo::cli::Info(args, std::cout, std::cerr);
  if (command == "convert") return nilgo::cli::Convert(args, std::cout, std::cerr);
  if (command == "map") return nilgo::cli::Map(args, std::cout, std::cerr);
  if (command == "from-picture") return nilgo::cli::FromPicture(args, std::cout, std::cerr);
  if (command == "weaving-stats") return nilgo::cli::WeavingStats(args, std::cout, std::cerr);
  if (command == "print") return nilgo::cli::Print(args, std::cout, std::cerr);
  if (command == "import-coded") return nilgo::cli::ImportCoded(args, std::cout, std::cerr);
  if (command == "stats") return nilgo::cli::Stats(args, std::cout, std::cerr);
  if (command == "speak") return nilgo::cli::Speak(args, std::cout, std::cerr);
  if (command == "device") return nilgo::cli::Device(args, std::cout, std::cerr);
  if (command == "export") return nilgo::cli::Export(args, std::cout, std::cerr);
  // Here the usage goes to standard error, so a script that captures standard output does not take
  // the help for a result.
  std::cerr << "nilgo-cli: unknown command \"" << command << "\"\n" << kUsage;
  return 2;
}

}  // namespace

// Sets up the signals, runs one command and makes its status the exit status. The signal calls
// stand before Run because the commands write files, and a signal that came earlier than its
// handler would have its default effect. An exception derived from std::exception ends in a
// message and status 1 instead of std::terminate.
int main(int argc, char** argv) {
  // A file larger than the size limit of the shell (ulimit -f) must fail its write with a
  // message, not end the tool through the signal with a half-written temporary file.
  std::signal(SIGXFSZ, SIG_IGN);
  // Ctrl-C or a hang-up in the middle of a save leaves no temporary file behind.
  nilgo::RemoveStagedFilesOnSignals();
  // The argument list is built inside the block too, since copying the arguments can itself run
  // out of memory.
  try {
    // argv[0] is the program's name, so the list starts one further on. The status is kept in a
    // variable because the application object has to go after the command and before the return. A
    // command that left no such object gives a null instance, and deleting null does nothing.
    const int status = Run(std::vector<std::string>(argv + 1, argv + argc));
    // The application object a command made for fonts or sound ends here, while everything
    // Qt's shutdown reads still exists.
    delete QCoreApplication::instance();
    return status;
  } catch (const std::bad_alloc&) {
    // std::bad_alloc derives from std::exception, so this handler has to stand before the general
    // one or it would not be reached. Its text is a literal, so no string has to be built when
    // memory is short.
    std::cerr << "nilgo-cli: not enough memory for this work; nothing was written\n";
  } catch (const std::exception& e) {
    std::cerr << "nilgo-cli: " << e.what() << "; nothing was written\n";
  }
  // Both handlers end here. Status 1 stands for work that failed, apart from the 2 that Run gives
  // for a wrong command line.
  return 1;
}
