#pragma once
// Which installed face every font slot of a printed page really uses. A face named in the
// settings that this machine lacks, and the empty name of the default face, both resolve to
// one Persian face that the installer brings, so the program and nilgo-cli measure the same
// text the same way and break the same pages.
#include <QString>

namespace nilgo {

// Installed by scripts/install-deps.sh (fonts-dejavu-core): Persian letters and both kinds of
// digits, with a line no taller than the text needs, so a long map takes no more paper than
// it must.
inline constexpr char kFallbackPrintFace[] = "DejaVu Sans";

// The face text in this face name is printed in. Needs a running QGuiApplication.
QString ResolvedPrintFace(const QString& face);

}  // namespace nilgo
