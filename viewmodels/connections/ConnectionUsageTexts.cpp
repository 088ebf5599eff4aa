/*
 * Composes English sentences about what uses a connection and what is lost without it. The account
 * texts read one WyrleProviderAccount and name its agents through joinNamesWithAnd where they need
 * them. The two impact texts take wyrle ids instead, have wyrleNameList look the names up, and
 * hand the result to usageImpactSentence, which chooses between three wordings.
 */
#include "viewmodels/connections/ConnectionUsageTexts.h"

#include "base/text/StringOrder.h"
#include "models/providers/ProviderCatalog.h"
#include "models/workspace/Wyrle.h"
#include "models/workspace/WyrleProviderAccounts.h"

#include <algorithm>

namespace quorell {

namespace {

// The sentence of an impact text once the names are known: L is absent when
// some wyrle that uses the thing is unknown here.
QString usageImpactSentence(const QStringList &usedIn, const std::optional<QString> &names, const QString &nobody,
    const QString &loss)
{
    // Has to come first: for an empty usedIn the name list is present but holds no names, and the
    // sentence would have a gap after "Agents in".
    if (usedIn.isEmpty())
        return nobody;
    const QString who = names ? *names : QStringLiteral("every wyrle that uses it");
    return QStringLiteral("Agents in ") + who + QStringLiteral(" lose ") + loss + QLatin1Char('.');
}

} // namespace

QString joinNamesWithAnd(const QStringList &names)
{
    // An empty list gives an empty string, as value(0) falls back to a default. This also keeps
    // first() and last() below off an empty list.
    if (names.size() < 2)
        return names.value(0);
    // For A, B and C, first(2) joins to "A, B" and the last name follows as " and C".
    return names.first(names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
}

QString usageLine(const WyrleProviderAccount &account)
{
    const QString agents = joinNamesWithAnd(account.agents);
    if (account.on)
        return account.agents.isEmpty() ? QStringLiteral("On · No agent uses it")
                                        : QStringLiteral("On · Used by ") + agents;
    return account.agents.isEmpty() ? QStringLiteral("Off")
                                    : QStringLiteral("Off · ") + agents + QStringLiteral(" can't answer until it's on");
}

std::optional<QString> keyProblemText(const WyrleProviderAccount &account)
{
    if (!account.keyRejected())
        return std::nullopt;
    // Reached only for a rejected key; an absent needsKey counts as false and leads on to the
    // provider's sentence.
    if (account.needsKey.value_or(false))
        return QStringLiteral("Enter this key again to use it.");
    const std::optional<ProviderCatalog::Entry> entry = ProviderCatalog::entry(account.provider);
    return (entry ? entry->displayName : QStringLiteral("A provider")) + QStringLiteral(" turned down this key.");
}

QString turnOffWarning(const WyrleProviderAccount &account)
{
    return joinNamesWithAnd(account.agents)
        + QStringLiteral(" will stop answering here until you turn it back on or choose another account for ")
        + (account.agents.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")) + QStringLiteral(". ")
        + account.displayName + QStringLiteral(" stays connected and keeps working in your other wyrles.");
}

std::optional<QString> wyrleNameList(const QStringList &usedIn, const QList<Wyrle> &wyrles, const QLocale &locale)
{
    QStringList names;
    for (const QString &id : usedIn) {
        const auto found = std::find_if(wyrles.cbegin(), wyrles.cend(), [&id](const Wyrle &w) { return w.id == id; });
        // A single unknown id drops the names gathered so far, and usageImpactSentence then says
        // "every wyrle that uses it".
        if (found == wyrles.cend())
            return std::nullopt;
        names.append(found->name);
    }
    // Sorting works on names, so the order of usedIn has no effect. The separators come from
    // locale, unlike the fixed English of joinNamesWithAnd.
    return locale.createSeparatedList(text::sortedStandard(std::move(names)));
}

QString accountUsageImpact(const QString &appName, const QStringList &usedIn, const QList<Wyrle> &wyrles,
    const QLocale &locale)
{
    return usageImpactSentence(usedIn, wyrleNameList(usedIn, wyrles, locale),
        QStringLiteral("No wyrle uses this account."), QStringLiteral("access to ") + appName);
}

QString serverUsageImpact(const QStringList &usedIn, const QList<Wyrle> &wyrles, const QLocale &locale)
{
    return usageImpactSentence(usedIn, wyrleNameList(usedIn, wyrles, locale),
        QStringLiteral("No wyrle uses this server."), QStringLiteral("its tools"));
}

} // namespace quorell
