#pragma once

#include <QtCore/QString>

class QLabel;
class QWidget;

namespace quorell {

class MemoryPagesViewState;

// The failure line under an entry's row or a section's add editor: the text
// the screen holds under key, shown only while it holds one.
QLabel *makeMemoryRowFailure(QWidget *parent);
void showMemoryRowFailure(QLabel &line, const MemoryPagesViewState &state, const QString &key);

} // namespace quorell
