#pragma once
// The device-output commands of a design once the menu chose them: the bare plan file, the
// audio-plan package, the checkered rows, and the sender that fills the older readers. Each is
// handed what it needs; the core writes the files and the dialogs go through the runner.
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>

#include "core/model/demo_doc.h"
#include "core/settings/carpet_settings.h"
#include "core/util/prompt.h"

class QWidget;

namespace nilgo {

class DialogRunner;

// The plan commands and the sender need the design itself, indexed, with no floating layer.
bool CanWriteDeviceOutput(const CDemoDoc* doc);

// "قالمرز نسل سوم": the save dialog, then the plan file.
void SaveThirdGenerationPlan(QWidget* parent, const CDemoDoc& doc, const CarpetSettings& settings,
                             DialogRunner& dialogs, Prompt& prompt);
// "ذخیره فایل صوتی همراه": the package dialog, then the plan, thumbnail and information file in
// tempFolder and the package in the chosen folder.
void SaveCompanionAudio(QWidget* parent, const CDemoDoc& doc, const CarpetSettings& settings,
                        const QString& tempFolder, DialogRunner& dialogs, Prompt& prompt);
// "شطرنجی": the dialog proposes dataFolder + "Excel.out" and the design width.
void ExportCheckered(QWidget* parent, const CDemoDoc& doc, const QString& dataFolder,
                     DialogRunner& dialogs, Prompt& prompt);
// "اولویت رنگ (کدبندی)": the save dialog proposing "output.txt" in dataFolder, then the
// colour-priority text written in one step and the message of success, or "Error on output
// file" with the old file kept.
void ExportColorPriority(QWidget* parent, const CDemoDoc& doc, const QString& dataFolder,
                         DialogRunner& dialogs, Prompt& prompt);

// The sender program of the first- and second-generation readers. The last one started is
// held here and ended when a new one starts and when the program ends.
class DeviceSender : public QObject {
  Q_OBJECT
 public:
  explicit DeviceSender(QObject* parent = nullptr) : QObject(parent) {}
  ~DeviceSender() override { Stop(); }
  // "قالمرز نسل اول و دوم" after CheckColorNumbering: carpetfile.nk in tempFolder, then the
  // sender from programFolder with the file's path as its one argument.
  void Fill(const CDemoDoc& doc, const QString& programFolder, const QString& tempFolder,
            Prompt& prompt);
  // Ends the sender started last, at once and without asking it.
  void Stop();
  QProcess* Running() const { return process_; }
  // The program started, for tests that run a stand-in sender.
  void SetProgram(const QString& program) { program_ = program; }

 private:
  QPointer<QProcess> process_;
  QString program_;
};

}  // namespace nilgo
