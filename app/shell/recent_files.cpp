/*
 * Keeps the list of recent designs in memory and mirrors it to the profile store. The constructor
 * loads it, Add and Remove change it and write all slots again through Store, and FillMenu turns
 * it into menu entries that emit Chosen with their path. The menu does not follow the list by
 * itself, so FillMenu has to be called again after a change.
 */
#include "app/shell/recent_files.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "app/shell/profile_values.h"

namespace nilgo {

namespace {
const QString kGroup = QStringLiteral("Recent File List");
}

RecentFiles::RecentFiles(QObject* parent) : QObject(parent) {
  QSettings& store = ProfileStore();
  store.beginGroup(kGroup);
  for (int i = 1; i <= kSize; ++i) {
    const QString path = store.value(QStringLiteral("File%1").arg(i)).toString();
    // Empty slots and repeated paths are skipped, so the list closes up: with File2 missing, File3
    // becomes the second entry.
    if (!path.isEmpty() && !files_.contains(path)) files_ << path;
  }
  store.endGroup();
}

void RecentFiles::Add(const QString& path) {
  // Made absolute so that a relative and a full spelling of one path match. Remove does the same,
  // or it would not find the entry.
  const QString full = QFileInfo(path).absoluteFilePath();
  files_.removeAll(full);
  files_.prepend(full);
  while (files_.size() > kSize) files_.removeLast();
  Store();
}

void RecentFiles::Remove(const QString& path) {
  files_.removeAll(QFileInfo(path).absoluteFilePath());
  Store();
}

void RecentFiles::Store() const {
  QSettings& store = ProfileStore();
  store.beginGroup(kGroup);
  for (int i = 1; i <= kSize; ++i) {
    const QString key = QStringLiteral("File%1").arg(i);
    // Slots past the end are removed, otherwise a shortened list would bring its old last file
    // back at the next start.
    if (i <= files_.size())
      store.setValue(key, files_[i - 1]);
    else
      store.remove(key);
  }
  store.endGroup();
}

void RecentFiles::FillMenu(QMenu* menu, QAction* before) {
  for (QAction* entry : entries_) {
    menu->removeAction(entry);
    // Deletion waits for the event loop, so an entry whose triggered signal is still being
    // delivered is not destroyed in the middle of it.
    entry->deleteLater();
  }
  entries_.clear();
  for (int i = 0; i < files_.size(); ++i) {
    // The lambda below captures this copy, so the entry keeps its own path even if files_ changes
    // later.
    const QString path = files_[i];
    // The number stays a mnemonic; the path reads left to right inside the right-to-left menu.
    auto* entry = new QAction(
        QStringLiteral("&%1 \u202A%2\u202C").arg(i + 1).arg(QDir::toNativeSeparators(path)), menu);
    connect(entry, &QAction::triggered, this, [this, path] { emit Chosen(path); });
    menu->insertAction(before, entry);
    entries_ << entry;
  }
  if (!files_.isEmpty()) {
    QAction* separator = new QAction(menu);
    separator->setSeparator(true);
    menu->insertAction(before, separator);
    entries_ << separator;
  }
}

}  // namespace nilgo
