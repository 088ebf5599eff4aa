#pragma once

#include "tests/e2e/checks/ScreenCheck.h"

#include <QtCore/QStringList>

namespace quorell::e2e {

class Screen;

// Each check of a look, over what the screen shows at that moment.
Findings standIns(const Screen &screen);
Findings cutTexts(const Screen &screen);
Findings coveredControls(const Screen &screen);
// Measured on the painted pixels of the screen as it is.
Findings faintTexts(const Screen &screen);
// The error cards seen, but for those showing one of expected.
Findings errorCards(const Screen &screen, const QStringList &expected);
Findings unnamedControls(const Screen &screen);
Findings accessibleTree(const Screen &screen);

} // namespace quorell::e2e
