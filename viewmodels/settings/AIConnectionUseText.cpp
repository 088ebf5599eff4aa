/*
 * Words where a connection is used, starting from the ids of its wyrles. turnedOnIn resolves the
 * ids to names and usedInText builds the row's line on it, while deleteMessage takes names already
 * resolved. Throughout, an absent value means unknown and an empty list means known to be nowhere,
 * and the two are worded differently.
 */
#include "viewmodels/settings/AIConnectionUseText.h"

#include "models/workspace/Wyrle.h"
#include "viewmodels/connections/ConnectionUsageTexts.h"

#include <QtCore/QSet>

namespace quorell::AIConnectionUseText {

std::optional<QStringList> turnedOnIn(const std::optional<QStringList> &usedIn, const QList<Wyrle> &wyrles)
{
    if (!usedIn)
        return std::nullopt;
    // The set drops repeated ids, so the size test below counts distinct ones: a, a, b needs two
    // names. It relies on wyrles listing each id once.
    const QSet<QString> ids(usedIn->cbegin(), usedIn->cend());
    QStringList names;
    for (const Wyrle &wyrle : wyrles) {
        if (ids.contains(wyrle.id))
            names.append(wyrle.name);
    }
    // One id the list does not know makes the whole answer unknown.
    if (names.size() != ids.size())
        return std::nullopt;
    return names;
}

std::optional<QString> usedInText(const std::optional<QStringList> &usedIn, const QList<Wyrle> &wyrles)
{
    const std::optional<QStringList> names = turnedOnIn(usedIn, wyrles);
    if (!names)
        return std::nullopt;
    if (names->isEmpty())
        return QStringLiteral("Not used in any wyrle");
    return QStringLiteral("Used in ") + joinNamesWithAnd(*names);
}

QString deleteMessage(const QString &name, const std::optional<QStringList> &turnedOnIn,
    const std::optional<QList<Agents>> &agents)
{
    // An unknown part is left out; with both unknown only the last sentence remains.
    QStringList sentences;
    if (turnedOnIn) {
        sentences.append(turnedOnIn->isEmpty()
                ? name + QStringLiteral(" isn't turned on in any wyrle.")
                : name + QStringLiteral(" is turned on in ") + joinNamesWithAnd(*turnedOnIn) + QLatin1Char('.'));
    }
    if (agents) {
        QStringList phrases;
        // A and B in W1 plus C in W2 read "A and B in W1 and C in W2 will have no account until
        // you choose another." Entries without names are skipped, and if none is left the text
        // says that no agent uses it.
        for (const Agents &entry : *agents) {
            if (!entry.names.isEmpty())
                phrases.append(joinNamesWithAnd(entry.names) + QStringLiteral(" in ") + entry.wyrle);
        }
        sentences.append(phrases.isEmpty()
                ? QStringLiteral("No agent uses it.")
                : joinNamesWithAnd(phrases) + QStringLiteral(" will have no account until you choose another."));
    }
    sentences.append(QStringLiteral("This can't be undone."));
    return sentences.join(QLatin1Char(' '));
}

} // namespace quorell::AIConnectionUseText
