#include "tests/e2e/checks/LookChecks.h"

#include "tests/e2e/checks/Checks.h"

#include <gtest/gtest.h>

namespace quorell::e2e {

LookChecks::LookChecks(fake::FakeBackend &backend)
    : m_answers(backend)
{
    // The drafts API answers a load of a draft nobody wrote with 404: that
    // is its "none", not a failure.
    const QString noDraft = QStringLiteral("a 404 is how the backend tells there is no draft");
    m_answers.expect("GET", "/api/v1/threads/{id}/draft", 404, noDraft);
    m_answers.expect("GET", "/api/v1/wyrles/{id}/draft", 404, noDraft);
}

void LookChecks::expectShown(const QString &text, const QString &reason)
{
    EXPECT_FALSE(reason.trimmed().isEmpty()) << "an expected error card needs its reason";
    m_expectedShown.append(text);
}

void LookChecks::expectFailedRequest(QByteArray method, QByteArray pathPattern, int status, const QString &reason)
{
    EXPECT_FALSE(reason.trimmed().isEmpty()) << "an expected failure needs its reason";
    m_answers.expect(std::move(method), std::move(pathPattern), status, reason);
}

void LookChecks::waiveNextLook(ScreenCheck check, const QString &reason)
{
    EXPECT_FALSE(reason.trimmed().isEmpty()) << "a waiver needs its reason";
    m_waived.insert(check);
}

Findings LookChecks::atLook(const Screen &screen)
{
    Findings found;
    const auto run = [&](ScreenCheck check, auto &&checkScreen) {
        if (runs(check))
            found.append(checkScreen());
    };
    run(ScreenCheck::standIns, [&] { return standIns(screen); });
    run(ScreenCheck::cutText, [&] { return cutTexts(screen); });
    run(ScreenCheck::coveredControls, [&] { return coveredControls(screen); });
    run(ScreenCheck::contrast, [&] { return faintTexts(screen); });
    run(ScreenCheck::unexpectedErrors, [&] { return errorCards(screen, m_expectedShown); });
    run(ScreenCheck::controlNames, [&] { return unnamedControls(screen); });
    run(ScreenCheck::accessibleTree, [&] { return accessibleTree(screen); });
    // The backend's answers are read at every look, waived or not, so a
    // waiver covers what came in since the last one only.
    for (Finding &finding : m_answers.sinceLastLook()) {
        if (runs(finding.check))
            found.append(std::move(finding));
    }
    // Last: the walk moves the focus, though it puts it back.
    run(ScreenCheck::tabCycle, [&] { return tabCycle(screen, m_tabWalks); });
    m_waived.clear();
    return found;
}

Findings LookChecks::readabilityAtLook(const Screen &screen)
{
    Findings found = runs(ScreenCheck::contrast) ? faintTexts(screen) : Findings();
    m_waived.clear();
    return found;
}

} // namespace quorell::e2e
