#pragma once

#include "tests/e2e/checks/BackendAnswers.h"
#include "tests/e2e/checks/ScreenCheck.h"
#include "tests/e2e/checks/TabCycle.h"

#include <QtCore/QStringList>

#include <set>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::e2e {

class Screen;

// The checks every look of a road runs, and what the road said of them: the
// failures it means to show, and a check a single step passes over with its
// reason. One for a road, across the app's launches.
class LookChecks
{
public:
    explicit LookChecks(fake::FakeBackend &backend);
    // Reads the answers of backend too: the one started in place of the first.
    void follow(fake::FakeBackend &backend) { m_answers.follow(backend); }

    // The road shows an error card holding text on purpose, for the reason given.
    void expectShown(const QString &text, const QString &reason);
    // The road makes the backend answer a request with a failure on purpose
    // (BackendAnswers::expect).
    void expectFailedRequest(QByteArray method, QByteArray pathPattern, int status, const QString &reason);
    // The next look passes over the check, for the reason given.
    void waiveNextLook(ScreenCheck check, const QString &reason);

    // Every check of a look at the screen, but those waived for it.
    Findings atLook(const Screen &screen);
    // The checks of how well the screen reads, for its other appearance.
    Findings readabilityAtLook(const Screen &screen);

private:
    bool runs(ScreenCheck check) const { return !m_waived.contains(check); }

    BackendAnswers m_answers;
    QStringList m_expectedShown;
    std::set<ScreenCheck> m_waived;
    TabWalks m_tabWalks;
};

} // namespace quorell::e2e
