/*
 * Picks an entry of an asset's Send To menu, and reaches the agent entry through whichever of two
 * controls the asset shows.
 */
#include "tests/e2e/AssetAgentSendOpening.h"

#include "tests/e2e/Person.h"

namespace quorell::e2e {

testing::AssertionResult chooseAssetSendTo(Person &person, const QString &item)
{
    return person.choose(QStringLiteral("Send To"), item);
}

testing::AssertionResult openAssetAgentSend(Person &person)
{
    const QString agent = QStringLiteral("Agent\u2026");
    const QString sendTo = QStringLiteral("Send To");
    if (auto offered = person.waitUntil([&] { return person.seesText(agent) || person.seesText(sendTo); },
            QStringLiteral("the asset's actions"));
        !offered)
        return offered;
    // The button wins when both are in sight; the menu is the fallback.
    if (person.seesText(agent))
        return person.click(agent);
    return chooseAssetSendTo(person, agent);
}

} // namespace quorell::e2e
