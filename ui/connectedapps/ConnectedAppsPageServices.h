#pragma once

#include "ui/connectedapps/ConnectedAppSignInProblemPresenter.h"
#include "viewmodels/connectedapps/ConnectedAccountDetailModel.h"

namespace quorell {

// What the pages below the connected apps pane need beside the pane's own
// model: the account detail's services and the token sheet.
struct ConnectedAppsPageServices
{
    ConnectedAccountDetailModel::Dependencies detail;
    ConnectedAppSignInProblemPresenter::MakeTokenSheet makeTokenSheet;
};

// Binds a presenter to a sign-in flow's problem and shows each change of it.
ConnectedAppSignInProblemPresenter *presentSignInProblems(ConnectedAppSignInFlow &flow,
    const ConnectedAppSignInProblemPresenter::MakeTokenSheet &makeTokenSheet, QWidget &host);

} // namespace quorell
