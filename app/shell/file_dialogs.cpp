/*
 * Turns the filter rows of the design files into the name filters of Qt's file dialog and runs the
 * open dialog on them. Filters and FilterOfType both walk the rows in FilterRows order, so a row's
 * index is also its filter's index.
 */
#include "app/shell/file_dialogs.h"

#include <QFileDialog>

#include "app/shell/shell_texts.h"
#include "core/imaging/codecs/image_types.h"

namespace nilgo {

namespace {

// A row with label "BMP files" and pattern "*.bmp;*.dib" becomes "BMP files (*.bmp *.dib)": Qt
// separates patterns with spaces, not semicolons.
QStringList Filters(bool forSave) {
  QStringList filters;
  for (const FileFilterRow& row : FilterRows(forSave)) {
    const QString label = QString::fromUtf8(row.label);
    const QString patterns =
        QString::fromUtf8(row.pattern).replace(QLatin1Char(';'), QLatin1Char(' '));
    // A label that already names its pattern ("NilgoCarpet files (*.nk)") is shown as it is;
    // the dialog takes the patterns from the parentheses.
    filters << (label.contains(QLatin1Char('(')) ? label
                                                 : QStringLiteral("%1 (%2)").arg(label, patterns));
  }
  return filters;
}

// Gives the filter text of the row with this type; an unknown type falls back to the first filter,
// or to an empty string when there are no rows.
QString FilterOfType(bool forSave, int type) {
  const std::vector<FileFilterRow> rows = FilterRows(forSave);
  const QStringList filters = Filters(forSave);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].type == type) return filters[int(i)];
  return filters.value(0);
}

}  // namespace

QStringList OpenFilters() { return Filters(false); }
QStringList SaveFilters() { return Filters(true); }

QString AskOpenFileName(QWidget* parent, const QString& folder) {
  QFileDialog dialog(parent, QString::fromUtf8(kOpenDialogTitle), folder);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setNameFilters(OpenFilters());
  dialog.selectNameFilter(FilterOfType(false, kAllSupportedFilesType));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

}  // namespace nilgo
