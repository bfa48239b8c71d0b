#pragma once
// The nine most recently opened or saved designs, newest first, kept in the user's profile
// store under "Recent File List" ("File1" ... "File9").
#include <QObject>
#include <QStringList>

class QAction;
class QMenu;

namespace nilgo {

class RecentFiles : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSize = 9;

  explicit RecentFiles(QObject* parent = nullptr);
  // Moves path to the front (a path already listed is not listed twice) and stores the list.
  void Add(const QString& path);
  void Remove(const QString& path);
  const QStringList& Files() const { return files_; }
  // Puts one numbered entry per file into menu before `before`; chosen entries emit Chosen.
  void FillMenu(QMenu* menu, QAction* before);

 signals:
  void Chosen(const QString& path);

 private:
  void Store() const;

  QStringList files_;
  QList<QAction*> entries_;
};

}  // namespace nilgo
