#pragma once
// The open and save dialogs with the filter rows of the design files, in their order.
#include <QString>
#include <QStringList>

class QWidget;

namespace nilgo {

// One name filter per row of the dialog ("BMP files (*.bmp)"), in order.
QStringList OpenFilters();
QStringList SaveFilters();

// "باز کردن فایل", the "Supported files" row chosen, the file must exist. Empty on cancel.
QString AskOpenFileName(QWidget* parent, const QString& folder = {});

}  // namespace nilgo
