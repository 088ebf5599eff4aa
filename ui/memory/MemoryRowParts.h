#pragma once

class QFont;
class QLabel;
class QString;
class QWidget;

namespace quorell {

class MemoryPagesViewState;
enum class StoneColor;

// A wrapping plain-text label of the memory screen in the given colour,
// which follows the appearance.
QLabel *memoryLabel(const QString &text, const QFont &font, StoneColor ink, QWidget *parent);
// A failure text under a row or an editor ("memory-row-error"), in the error colour.
QLabel *memoryFailureLine(const QString &text, QWidget *parent);
// Shows on line the failure text the screen holds under key, only while it holds one.
void showMemoryFailure(QLabel &line, const MemoryPagesViewState &state, const QString &key);

} // namespace quorell
