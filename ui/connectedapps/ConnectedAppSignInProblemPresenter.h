#pragma once

#include "viewmodels/common/Binding.h"
#include "viewmodels/connectedapps/ConnectedAppSignIn.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

#include <functional>
#include <optional>

class QWidget;

namespace quorell {

// Shows a sign-in problem over its host: the alert "The sign-in couldn't
// start" for couldNotStart, the token sheet for needsToken. However either
// closes, the bound problem becomes none; only the host sets it. The host
// calls refresh() after every change of the problem.
class ConnectedAppSignInProblemPresenter final : public QObject
{
    Q_OBJECT

public:
    // The token sheet for the problem, window-modal over parent, not yet
    // open; it settles the problem's attempt itself.
    using MakeTokenSheet =
        std::function<QDialog *(const ConnectedAppSignInProblem::NeedsToken &problem, QWidget *parent)>;

    ConnectedAppSignInProblemPresenter(Binding<std::optional<ConnectedAppSignInProblem>> problem,
        MakeTokenSheet makeTokenSheet, QWidget &host);
    ~ConnectedAppSignInProblemPresenter() override;

    void refresh();
    // The alert or sheet on screen, if any.
    QDialog *shown() const { return m_shown; }

private:
    void closed(QDialog *dialog);

    Binding<std::optional<ConnectedAppSignInProblem>> m_problem;
    MakeTokenSheet m_makeTokenSheet;
    QWidget &m_host;
    QPointer<QDialog> m_shown;
    std::optional<ConnectedAppSignInProblem> m_shownFor;
};

} // namespace quorell
