/*
 * Prints one map or report of a design as a PDF that is built in memory and then stored with a
 * single atomic write. ParsePrint settles the options; Print then loads settings and design,
 * checks the colour card if the kind needs one, and starts the engine with a layout. Only after
 * that is the Qt application made, so a command refused by these checks does not start it. It has
 * to exist before WriteJobPdf draws text.
 */
#include "print_commands.h"

#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <tuple>

#include "cli_commands.h"
#include "core/model/demo_doc.h"
#include "core/print/coded_map_layout.h"
#include "core/print/coded_map_range_dialog.h"
#include "core/print/print_engine.h"
#include "core/print/print_kinds.h"
#include "core/print/print_rules.h"
#include "core/print/program_version.h"
#include "core/settings/carpet_settings.h"
#include "core/util/atomic_file.h"
#include "qtprint/page_setup.h"
#include "qtprint/print_job.h"

namespace nilgo::cli {
namespace {

// rows and knots stay empty unless asked for, so Print can leave the other values of the range
// alone. kind and design are filled only when the arguments themselves were in order.
struct PrintOptions {
  std::string kind, design, output, settingsFile;
  std::optional<std::pair<int, int>> rows, knots;
  std::string paper = "A4";
  bool landscape = false;
  std::string error;
};

// The kinds by their names on the command line.
constexpr struct {
  const char* name;
  int kind;
} kKinds[] = {
    {"picture", kPrintPicture},
    {"colour-card", kPrintColorCard},
    {"palette-report", kPrintPaletteReport},
    {"brief-report", kPrintBriefReport},
    {"checkered", kPrintCheckeredMap},
    {"traditional", kPrintTraditionalMap},
    {"coded-map", kPrintCodedMap},
};
// Written by hand for the messages, so a kind added to kKinds has to be added here too.
constexpr char kKindList[] =
    "coded-map, checkered, traditional, colour-card, palette-report, brief-report, picture";

// An unknown name gives nullopt, which ParsePrint turns into an error. That is why Print may
// dereference the result for the same name without a test.
std::optional<int> KindNamed(const std::string& name) {
  for (const auto& k : kKinds)
    if (name == k.name) return k.kind;
  return std::nullopt;
}

PrintOptions ParsePrint(const std::vector<std::string>& args) {
  PrintOptions o;
  std::vector<std::string> positional;
  o.error = WalkArguments(args, positional, [&o](const std::string& a, const OptionValue& value,
                                                 std::string& error) {
    if (a == "--paper") {
      if (auto v = value()) {
        o.paper = *v;
        // Only the name is kept, and Print looks it up again. This test is what allows Print to
        // dereference that second result.
        if (!PaperNamed(QString::fromStdString(o.paper)))
          error = "--paper is one of A4, A3, A5, Letter, Legal";
      }
    } else if (a == "--landscape") {
      o.landscape = true;
    } else if (a == "-o" || a == "--output") {
      if (auto v = value()) o.output = *v;
    } else if (a == "--settings") {
      if (auto v = value()) o.settingsFile = *v;
    } else if (a == "--rows" || a == "--knots") {
      if (auto v = value()) {
        const auto span = NumberSpan(*v);
        if (!span) error = a + " needs FIRST-LAST, for example 1-40";
        (a == "--rows" ? o.rows : o.knots) = span;
      }
    } else {
      return false;
    }
    return true;
  });
  if (o.error.empty() && (positional.size() != 2 || o.output.empty()))
    o.error = std::string("print needs a kind (") + kKindList + "), a design and -o OUT.pdf";
  if (o.error.empty()) {
    // Exactly two positional arguments are certain by now, so both may be read.
    o.kind = positional[0];
    o.design = positional[1];
    if (!KindNamed(o.kind))
      o.error = std::string("print kinds are ") + kKindList;
    else if (o.kind != "coded-map" && (o.rows || o.knots))
      o.error = "--rows and --knots belong to the coded map";
  }
  return o;
}

// Qt's notes about its own surroundings (no runtime folder without a desktop session) mean
// nothing to a workshop script; the rest still reach standard error.
void QuietQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.startsWith(QStringLiteral("QStandardPaths:"))) return;
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  qt_message_output(type, context, text);
}

// Text and PDF pages need Qt's fonts, which need an application object; nilgo-cli makes one
// only for printing, and without a screen.
void EnsureGuiApplication() {
  // Qt allows one application object at a time, so an existing one is kept.
  if (QGuiApplication::instance()) return;
  // Installed before the application object, whose start can already bring such notes.
  qInstallMessageHandler(QuietQtMessages);
  // A platform chosen in the environment wins; otherwise offscreen is set, which needs no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt keeps using argc and argv for as long as the application object lives, so they are static
  // and outlast this call.
  static int argc = 1;
  static char name[] = "nilgo-cli";
  static char* argv[] = {name, nullptr};
  // Ended by main() before the program's static objects go, whose thread storage Qt's
  // shutdown still reads.
  new QGuiApplication(argc, argv);
}

}  // namespace

int Print(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const PrintOptions o = ParsePrint(args);
  if (!o.error.empty()) return Fail(err, o.error);
  const std::optional<CarpetSettings> found = CommandSettings(o.settingsFile, err);
  if (!found) return 1;
  const CarpetSettings& settings = *found;
  auto doc = OpenDesign(o.design, err);
  if (!doc) return 1;
  ErrorStreamPrompt prompt(err);

  PrintEngine engine(*doc, settings);
  engine.versionText = kProgramVersion;
  const int kind = *KindNamed(o.kind);
  if (KindNeedsColorCard(kind)) {
    if (!CanPrintMap(doc.get())) {
      err << "nilgo-cli: " << o.design << ": a true-colour picture has no colour card to print\n";
      return 1;
    }
    if (!doc->CheckColorNumbering(prompt)) return 1;
  }
  if (kind == kPrintCodedMap) {
    CDlgCodingSetting range(*doc);
    // Each option replaces only its own pair, so --rows 1-40 alone leaves the knots as the range
    // object set them for this design. Validate then judges the combined range before the layout
    // takes it.
    if (o.rows) std::tie(range.fromRow, range.toRow) = *o.rows;
    if (o.knots) std::tie(range.fromKnot, range.toKnot) = *o.knots;
    if (!range.Validate(prompt)) return 1;
    engine.StartJob(MakeLayout(kind, *doc, range.Range()));
  } else {
    engine.StartJob(MakeLayout(kind, *doc, {}));
  }

  EnsureGuiApplication();
  PdfJob job;
  job.setup.paper = *PaperNamed(QString::fromStdString(o.paper));
  job.setup.orientation = o.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  job.title = QString::fromStdString(doc->carpetName);
  job.creator = QStringLiteral("nilgo-cli");
  QByteArray pdf;
  int pages = 0;
  if (!WriteJobPdf(engine, job, pdf, &pages)) {
    err << "nilgo-cli: cannot start the PDF\n";
    return 1;
  }
  std::string error;
  // The PDF is viewed as unsigned bytes, not copied, so pdf has to stay unchanged until the write
  // is done.
  const auto* bytes = reinterpret_cast<const uint8_t*>(pdf.constData());
  if (!WriteFileAtomically(o.output, std::span(bytes, size_t(pdf.size())), error)) {
    err << "nilgo-cli: " << o.output << ": " << error << "\n";
    return 1;
  }
  out << o.output << ": " << pages << (pages == 1 ? " page\n" : " pages\n");
  return 0;
}

}  // namespace nilgo::cli
