/*
 * Ties a sign-in flow to a problem presenter: the flow's problem becomes a two-way binding, and
 * each change of that field refreshes the presenter, which the host widget owns.
 */
#include "ui/connectedapps/ConnectedAppsPageServices.h"

#include "viewmodels/connectedapps/ConnectedAppSignInFlow.h"

#include <QtCore/QPointer>

namespace quorell {

ConnectedAppSignInProblemPresenter *presentSignInProblems(ConnectedAppSignInFlow &flow,
    const ConnectedAppSignInProblemPresenter::MakeTokenSheet &makeTokenSheet, QWidget &host)
{
    // Flow and presenter have separate owners. Once the flow is gone, the binding reads as no
    // problem and ignores writes.
    QPointer<ConnectedAppSignInFlow> bound(&flow);
    auto *presenter = new ConnectedAppSignInProblemPresenter(
        {.get = [bound] { return bound ? bound->problem() : std::nullopt; },
            .set =
                [bound](const std::optional<ConnectedAppSignInProblem> &problem) {
                    if (bound)
                        bound->setProblem(problem);
                }},
        makeTokenSheet, host);
    QObject::connect(&flow, &ConnectedAppSignInFlow::changed, presenter,
        [presenter](ConnectedAppSignInFlow::Field field) {
            if (field == ConnectedAppSignInFlow::Field::problem)
                presenter->refresh();
        });
    // A problem the flow already had sends no signal, so it is picked up here.
    presenter->refresh();
    return presenter;
}

} // namespace quorell
