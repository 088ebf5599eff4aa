#pragma once

#include <QtCore/QList>

class QWidget;

namespace quorell::e2e {

// The windows a person sees: the shown top-level widgets, the front-most
// (the active modal dialog or popup) last.
QList<QWidget *> shownWindows();

} // namespace quorell::e2e
