#pragma once
// The program for window tests: its data in a folder of the test's own, no window shown and no
// auxiliary program started.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "app/shell/demo_app.h"

namespace nilgo::testing {

// Options for the program in folder program, with its resources from resources, messages to
// prompt and dialogs to dialogs (the real ones when null).
inline AppOptions HeadlessAppOptions(const QString& program, const QStringList& resources, Prompt* prompt,
                                     DialogRunner* dialogs = nullptr) {
  AppOptions options;
  options.programFolder = program;
  options.resourceFolders = resources;
  options.prompt = prompt;
  options.dialogs = dialogs;
  options.startAuxiliaryPrograms = false;
  options.showWindow = false;
  return options;
}

// A program folder named name under root, with the logo and an empty help folder, the program's
// data under root too; its path with a slash at the end, or empty when it could not be made.
inline QString MakeProgramFolder(const QTemporaryDir& root, const QString& name = QStringLiteral("program")) {
  qputenv("NILGO_DATA_DIR", (root.path() + QStringLiteral("/data")).toUtf8());
  const QString program = root.path() + QLatin1Char('/') + name + QLatin1Char('/');
  const bool made = QDir().mkpath(program + QStringLiteral("help")) &&
                    QFile::copy(QStringLiteral(NILGO_RESOURCES "/logo.gif"), program + QStringLiteral("logo.gif"));
  return made ? program : QString();
}

}  // namespace nilgo::testing
