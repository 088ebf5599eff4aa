#pragma once

#include "tests/e2e/checks/ScreenCheck.h"

#include <QtCore/QSet>
#include <QtCore/QString>

namespace quorell::e2e {

class Screen;

// What one road's Tab walks already covered: a screen whose controls were
// walked once is not walked again, and a control's focus ring is measured
// once.
struct TabWalks
{
    QSet<QString> screens;
    QSet<QString> rings;
};

// Presses Tab through the window in front until the focus comes back to
// where it began: every enabled control is reached, nothing keeps the focus,
// no page scroll view takes it without a name, and each control shows where the focus is at
// 3:1 against how it looked without it. The focus, every scroll view (one
// that showed its end at its end, wherever that now is), what every list
// has chosen and each field's caret and selection are put back as they
// were; an item whose selection follows the focus is held silent while the
// walk goes round, so that the walk chooses none.
Findings tabCycle(const Screen &screen, TabWalks &walks);

} // namespace quorell::e2e
