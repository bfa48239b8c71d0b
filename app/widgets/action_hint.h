#pragma once
// A command's hint as the program's texts give it: the status-bar prompt, a line feed, then the
// tool tip. Both parts go onto the action, without the padding some texts carry.
#include <QAction>
#include <QString>

namespace nilgo {

inline void SetActionHint(QAction* action, const QString& hint) {
  const qsizetype feed = hint.indexOf(QLatin1Char('\n'));
  action->setStatusTip(hint.left(feed).trimmed());
  action->setToolTip(hint.mid(feed + 1).trimmed());
}

}  // namespace nilgo
