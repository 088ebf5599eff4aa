#pragma once

#include "ui/cards/AssetCardViews.h"
#include "viewmodels/assets/AssetDetailPaneModel.h"
#include "viewmodels/assets/AssetDetailViewModel.h"

namespace quorell {

class AccessibilityAnnouncer;
class Clock;

// What the sections of one asset detail pane read and reach. The pane holds
// it and outlives every section it hands it to.
//   pane:    the inputs (pane.inputs()), the brief, perform, shareToRevoke
//            (pane.requestRevoke) and the reloads of "Try Again";
//   detail:  the loaded lists and their error lines; its changed signal;
//   views:   the thumbnail, badge and action button makers of the app;
//   clock:   "now" for relative dates.
struct AssetDetailContext
{
    AssetDetailPaneModel &pane;
    AssetDetailViewModel &detail;
    AccessibilityAnnouncer &announcer;
    Clock &clock;
    const AssetCardViews &views;

    const AssetDetailInputs &inputs() const { return pane.inputs(); }
    void perform(const AssetAction &action) const { pane.perform(action); }
};

} // namespace quorell
