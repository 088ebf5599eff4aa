/*
 * Checks which choice the send sheet opens on, given what the fan-out store holds for a user and
 * an asset. The tests write through the real store or put raw bytes under its settings key, then
 * ask initialAssetAgentSendChoice. A pending operation found for that pair gives several; an
 * absent or unreadable one gives one.
 */
#include "viewmodels/assets/handoff/AssetAgentSendChoice.h"

#include "platform/defaults/SettingsUserDefaults.h"
#include "services/assets/fanout/AssetFanoutOperationStore.h"
#include "tests/support/TempSettings.h"

#include <QtCore/QUuid>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The same id is spelled out inside the raw JSON of the unreadable-data test, so the two have to
// change together.
const QString agentSendChoiceAsset = QStringLiteral("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");

TEST(AssetAgentSendChoice, APendingFanOutOfThisUserAndAssetOpensOnSeveralAgents)
{
    test::TempSettings settings;
    {
        // The inner block destroys these defaults before the settings are opened again, so the
        // later read depends on what reached the settings and not on state kept in this object.
        const std::unique_ptr<SettingsUserDefaults> defaults = settings.open();
        AssetFanoutOperationStore::live(*defaults).save(QStringLiteral("uid-1"), agentSendChoiceAsset,
            AssetFanoutPendingOperation{.targetThreadId = QStringLiteral("thread"),
                .roleIds = {QStringLiteral("a"), QStringLiteral("b")},
                .operationId = QUuid::createUuid(),
                .clientMessageId = QUuid::createUuid(),
                .traceId = QUuid::createUuid()});
    }
    // As a relaunch reads it: a store of its own over the same settings.
    const std::unique_ptr<SettingsUserDefaults> defaults = settings.open();
    const AssetFanoutOperationStore store = AssetFanoutOperationStore::live(*defaults);
    EXPECT_EQ(initialAssetAgentSendChoice(store, QStringLiteral("uid-1"), agentSendChoiceAsset),
        AssetAgentSendChoice::several);
    // This and the next check vary one half of the key at a time, first the user and then the
    // asset, so a lookup that ignored either half would wrongly return several.
    EXPECT_EQ(initialAssetAgentSendChoice(store, QStringLiteral("uid-2"), agentSendChoiceAsset),
        AssetAgentSendChoice::one)
        << "another user's pending send does not count";
    EXPECT_EQ(initialAssetAgentSendChoice(store, QStringLiteral("uid-1"), QStringLiteral("other-asset")),
        AssetAgentSendChoice::one);
}

TEST(AssetAgentSendChoice, NothingStoredOrUnreadableIsOneAgent)
{
    test::TempSettings settings;
    const std::unique_ptr<SettingsUserDefaults> defaults = settings.open();
    const AssetFanoutOperationStore store = AssetFanoutOperationStore::live(*defaults);
    EXPECT_EQ(initialAssetAgentSendChoice(store, QStringLiteral("uid-1"), agentSendChoiceAsset),
        AssetAgentSendChoice::one);
    // Three depths of damage: text that does not parse, valid JSON whose top level is an array,
    // and an object with the right key but a number where the operation belongs.
    for (const QByteArray &bad : {QByteArray("{not json"), QByteArray("[1,2]"),
             QByteArray(R"({"uid-1:aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa": 5})")}) {
        defaults->setData(AssetFanoutOperationStore::defaultsKey(), bad);
        EXPECT_EQ(initialAssetAgentSendChoice(store, QStringLiteral("uid-1"), agentSendChoiceAsset),
            AssetAgentSendChoice::one)
            << bad.constData();
    }
    // A default-constructed store, with no defaults behind it, has to be usable for a lookup too.
    EXPECT_EQ(initialAssetAgentSendChoice(AssetFanoutOperationStore{}, QStringLiteral("uid-1"), agentSendChoiceAsset),
        AssetAgentSendChoice::one);
}

TEST(AssetAgentSendChoice, CasesAreListedInOrderWithTheirLabelsAndRawValues)
{
    // The label is the text shown to the user, while the raw value is a separate lower-case form;
    // rewording one must not alter the other.
    EXPECT_EQ(assetAgentSendChoiceLabel(AssetAgentSendChoice::one), QStringLiteral("One Agent"));
    EXPECT_EQ(assetAgentSendChoiceLabel(AssetAgentSendChoice::several), QStringLiteral("Several Agents"));
    EXPECT_EQ(json::rawValue(AssetAgentSendChoice::one), QLatin1String("one"));
    EXPECT_EQ(json::rawValue(AssetAgentSendChoice::several), QLatin1String("several"));
}

} // namespace
} // namespace quorell
