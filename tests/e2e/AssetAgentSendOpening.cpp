#include "tests/e2e/AssetAgentSendOpening.h"

#include "tests/e2e/Person.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace quorell::e2e {

testing::AssertionResult chooseAssetSendTo(Person &person, const QString &item)
{
    const QString sendTo = QStringLiteral("Send To");
    testing::AssertionResult chosen = testing::AssertionFailure();
    for (int attempt = 0; attempt < 3; ++attempt) {
        chosen = person.choose(sendTo, item);
        if (chosen)
            return chosen;
        if (QApplication::activePopupWidget())
            person.press(Qt::Key_Escape);
        QTest::qWait(500);
    }
    return chosen;
}

testing::AssertionResult openAssetAgentSend(Person &person)
{
    const QString agent = QStringLiteral("Agent\u2026");
    const QString sendTo = QStringLiteral("Send To");
    if (auto offered = person.waitUntil([&] { return person.seesText(agent) || person.seesText(sendTo); },
            QStringLiteral("the asset's actions"));
        !offered)
        return offered;
    if (person.seesText(agent))
        return person.click(agent);
    return chooseAssetSendTo(person, agent);
}

} // namespace quorell::e2e
