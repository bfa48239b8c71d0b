#include "app/device/device_commands.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/device/device_texts.h"
#include "app/dialogs/dialog_runner.h"
#include "core/codedmap/coded_map_notation.h"
#include "core/device/audio_package.h"
#include "core/device/raw_exports.h"
#include "core/device/reader_carpet_file.h"
#include "core/io/companion.h"

namespace nilgo {

namespace {

QString DesignFolder(const CDemoDoc& doc) {
  if (doc.path.empty())
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  return QFileInfo(QString::fromStdString(doc.path)).absolutePath();
}

}  // namespace

bool CanWriteDeviceOutput(const CDemoDoc* doc) {
  return doc && doc->HasDesign() && doc->Background()->IsIndexed() && doc->activeLayer == 0;
}

void SaveThirdGenerationPlan(QWidget* parent, const CDemoDoc& doc, const CarpetSettings& settings,
                             DialogRunner& dialogs, Prompt& prompt) {
  if (!CanWriteDeviceOutput(&doc) || !doc.CheckColorNumbering(prompt)) return;
  // Only a Latin name the device takes becomes a proposed file name; otherwise the design's own.
  const bool latinFits = !doc.carpetNameLatin.empty() && LatinNameFault(doc.carpetNameLatin).empty();
  const std::string title =
      QFileInfo(QString::fromStdString(doc.title)).completeBaseName().toStdString();
  const std::string name = latinFits ? doc.carpetNameLatin : DefaultLatinName(title);
  const QString proposed =
      DesignFolder(doc) + QLatin1Char('/') + QString::fromStdString(name) + ".bmp";
  const std::optional<QString> path = dialogs.SaveFileName(
      parent, QString::fromUtf8(kPlanDialogTitle), proposed, QStringLiteral("BMP files (*.bmp)"));
  if (!path) return;
  SavePlanCommand(doc, settings, path->toStdString(), prompt);
}

void SaveCompanionAudio(QWidget* parent, const CDemoDoc& doc, const CarpetSettings& settings,
                        const QString& tempFolder, DialogRunner& dialogs, Prompt& prompt) {
  if (!CanWriteDeviceOutput(&doc) || !doc.CheckColorNumbering(prompt)) return;
  // The package is named after the Latin name: one the device cannot take is told before a
  // folder is asked for.
  if (const std::string fault = LatinNameFault(doc.carpetNameLatin); !fault.empty()) {
    prompt.Message(fault);
    return;
  }
  const std::optional<QString> folder = dialogs.PackageDialog(
      parent, DesignFolder(doc), QString::fromStdString(PackageInformationText(doc)));
  if (!folder) return;
  BuildAudioPackage(doc, settings, folder->toStdString(), tempFolder.toStdString(), prompt);
}

void ExportCheckered(QWidget* parent, const CDemoDoc& doc, const QString& dataFolder,
                     DialogRunner& dialogs, Prompt& prompt) {
  if (!CanWriteDeviceOutput(&doc)) return;
  const DesignImage& image = *doc.Background();
  QString proposed = dataFolder;
  if (!proposed.isEmpty() && !proposed.endsWith(QLatin1Char('/'))) proposed += QLatin1Char('/');
  proposed += QString::fromUtf8(kCheckeredFileName);
  const std::optional<CheckeredChoice> choice =
      dialogs.CheckeredDialog(parent, proposed, image.GetWidth());
  if (!choice) return;
  ExportCheckeredRows(image, choice->path.toStdString(),
                      KnotsPerLine(choice->perLine.toStdString(), image.GetWidth()), prompt);
}

void ExportColorPriority(QWidget* parent, const CDemoDoc& doc, const QString& dataFolder,
                         DialogRunner& dialogs, Prompt& prompt) {
  if (!doc.Background() || !doc.Background()->IsIndexed()) return;
  QString proposed = dataFolder;
  if (!proposed.isEmpty() && !proposed.endsWith(QLatin1Char('/'))) proposed += QLatin1Char('/');
  proposed += QString::fromUtf8(kColorPriorityFileName);
  const std::optional<QString> path = dialogs.SaveFileName(
      parent, QString::fromUtf8(kColorPriorityText), proposed, QStringLiteral("*.txt"));
  if (!path) return;
  std::string error;
  prompt.Message(WriteColorPriorityFile(doc, path->toStdString(), error) ? kExportDoneMessage
                                                                         : kOutputFileError);
}

void DeviceSender::Fill(const CDemoDoc& doc, const QString& programFolder,
                        const QString& tempFolder, Prompt& prompt) {
  // A design the file cannot hold would reach the device cut to another carpet: nothing is
  // written and no sender starts.
  if (const std::string fault = ReaderCarpetFileFault(doc); !fault.empty()) {
    prompt.Message(fault);
    return;
  }
  // A sender still running holds the device: it is ended, and given a moment to let go.
  if (process_ && process_->state() != QProcess::NotRunning) {
    process_->kill();
    process_->waitForFinished(kSenderRestartWaitMs);
  }
  Stop();
  std::string path, error;
  if (!WriteReaderCarpetFile(doc, tempFolder.toStdString(), path, error))
    prompt.Message(kCarpetFileOpenError);  // the sender still starts, on whatever file is there
  const QString program = !program_.isEmpty()
                              ? program_
                              : QDir(programFolder).filePath(QString::fromUtf8(kSenderProgramName));
  // An argument list, never one command line: folders with spaces stay one argument.
  auto* process = new QProcess(this);
  process->start(program, {QDir(tempFolder).filePath(QString::fromUtf8(kReaderCarpetFileName))});
  if (!process->waitForStarted(3000)) {
    prompt.Message(kSenderStartError);
    delete process;
    return;
  }
  process_ = process;
}

void DeviceSender::Stop() {
  if (!process_) return;
  if (process_->state() != QProcess::NotRunning) {
    process_->kill();
    process_->waitForFinished(kSenderRestartWaitMs);
  }
  delete process_;
}

}  // namespace nilgo
