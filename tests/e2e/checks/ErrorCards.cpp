/*
 * Searches the texts a person has seen for the wording of a failure, and reports each distinct one
 * that holds none of the expected parts.
 */
#include "tests/e2e/checks/Checks.h"

#include "tests/e2e/Person.h"
#include "tests/e2e/checks/Screen.h"

#include <QtCore/QRegularExpression>

namespace quorell::e2e {

namespace {

// How the app words a failure to a person: its error and system-status cards.
bool readsAsFailure(const QString &text)
{
    // The four openings match only where a text begins, the last two phrases anywhere in it.
    static const QRegularExpression failure(
        QStringLiteral(R"(^(Could not|Couldn['’]t|Failed to|Unable to)\b|Stream interrupted|Something went wrong)"));
    return failure.match(text).hasMatch();
}

} // namespace

Findings errorCards(const Screen &screen, const QStringList &expected)
{
    Findings found;
    QStringList told;
    for (const QString &text : screen.person().seenTexts()) {
        // Only reported texts go into told, so a failure shown twice makes one finding.
        if (!readsAsFailure(text) || told.contains(text))
            continue;
        const bool meant = std::any_of(expected.cbegin(), expected.cend(),
            [&text](const QString &part) { return text.contains(part); });
        if (!meant) {
            told.append(text);
            found.append(
                {ScreenCheck::unexpectedErrors, QStringLiteral("the screen reads \"%1\"").arg(text.left(120))});
        }
    }
    return found;
}

} // namespace quorell::e2e
