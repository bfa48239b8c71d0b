#include "qtprint/print_fonts.h"

#include <QFontDatabase>
#include <QHash>

namespace nilgo {

QString ResolvedPrintFace(const QString& face) {
  static QHash<QString, QString> resolved;
  if (const auto it = resolved.constFind(face); it != resolved.constEnd()) return *it;
  const QString trimmed = face.trimmed();
  // Only a face that is really there counts: the font matcher would quietly put a lookalike
  // of its own choosing in place of a missing one, and that choice differs between machines.
  QString result = QString::fromUtf8(kFallbackPrintFace);
  if (!trimmed.isEmpty()) {
    for (const QString& family : QFontDatabase::families()) {
      if (family.compare(trimmed, Qt::CaseInsensitive) == 0) {
        result = family;
        break;
      }
    }
  }
  resolved.insert(face, result);
  return result;
}

}  // namespace nilgo
