#pragma once

#include "viewmodels/workspace/WyrleInviteDeepLinkHandlingModifier.h"

class QWidget;

namespace quorell {

// Applies the invitation handling to the whole main content: the attempts
// start once the content is on screen, and a failed acceptance shows the
// "Wyrle invitation" alert, window-modal to the content's window, until the
// person presses OK. The handling is a child of the content and goes with it.
// Returns it for tests.
WyrleInviteDeepLinkHandlingModifier &applyWyrleInviteDeepLinkHandling(QWidget &content,
    WyrleInviteDeepLinkHandlingModifier::Dependencies dependencies);
} // namespace quorell
