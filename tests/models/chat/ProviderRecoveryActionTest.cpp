// Recovery actions from a provider failure: only links of the app's own
// scheme that the deep-link parser reads as the target the kind needs, with a
// trimmed label of 1 to 60 characters as the user counts them.

#include "models/chat/ProviderRecoveryAction.h"

#include "base/json/Document.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

using namespace quorell;

namespace {

// The account id has to be a real UUID: a link with account_id=42 is refused further down.
const QString accountId = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
const QString roleId = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");

const QString addLink = QStringLiteral("quorell://providers/add?provider=openai");
// Built from accountId while the program starts. Within one source file such constants are
// initialised from top to bottom, so the ids must stay above the links that use them.
const QString editLink = QStringLiteral("quorell://providers/edit?account_id=") + accountId;
// Passing both values to one arg() call fills %1 and %2 together, so text from the first value is
// not searched for the second marker.
const QString agentLink = QStringLiteral("quorell://agents/edit?wyrle_id=%1&role_id=%2").arg(accountId, roleId);
const QString ombryLink = QStringLiteral("quorell://ombry/use-account?provider_account_id=") + accountId;

// An undefined value leaves its key out, while a null value is stored as JSON null. This lets the
// tests tell "link missing" from "link null".
QJsonObject entry(const QJsonValue &kind, const QJsonValue &label, const QJsonValue &link)
{
    QJsonObject dictionary;
    if (!kind.isUndefined())
        dictionary.insert(QLatin1String("kind"), kind);
    if (!label.isUndefined())
        dictionary.insert(QLatin1String("label"), label);
    if (!link.isUndefined())
        dictionary.insert(QLatin1String("deep_link"), link);
    return dictionary;
}

} // namespace

TEST(ProviderRecoveryAction, AcceptsEachKindWithItsOwnTarget)
{
    struct Case
    {
        const char *kind;
        QString link;
        ProviderRecoveryAction::Kind expected;
    };
    // Adding a provider can be reached through two link forms, directly or under "settings", and
    // both fit the same kind. The other links each suit one kind here.
    const Case cases[] = {
        {"add_provider", addLink, ProviderRecoveryAction::Kind::addProvider},
        {"add_provider", QStringLiteral("quorell://settings/providers/add"), ProviderRecoveryAction::Kind::addProvider},
        {"edit_provider", editLink, ProviderRecoveryAction::Kind::editProvider},
        {"edit_agent", agentLink, ProviderRecoveryAction::Kind::editAgent},
        {"use_account", ombryLink, ProviderRecoveryAction::Kind::useAccount},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const auto action =
            ProviderRecoveryAction::fromDictionary(entry(QLatin1String(c.kind), QStringLiteral("Fix it"), c.link));
        // Stops the test before the action is dereferenced below.
        ASSERT_TRUE(action);
        EXPECT_EQ(action->kind, c.expected);
        EXPECT_EQ(action->label, QLatin1String("Fix it"));
        EXPECT_EQ(action->deepLink, QUrl(c.link));
        EXPECT_EQ(action->id(), QLatin1String(c.kind) + QLatin1Char('-') + c.link);
    }
}

TEST(ProviderRecoveryAction, RefusesEveryInvalidEntry)
{
    // Passed to entry() to leave a key out.
    const QJsonValue none(QJsonValue::Undefined);
    const QString label = QStringLiteral("Fix it");
    struct Case
    {
        const char *why;
        QJsonObject dictionary;
    };
    // The rows vary an entry that would be accepted: "edit_provider", "Fix it" and editLink. The
    // calls to replace(0, 7, ...) swap the seven characters of "quorell" at the start of the link,
    // so just the scheme changes. A link can be valid and still be refused: addLink is fine for
    // "add_provider" but not for "edit_provider".
    const Case cases[] = {
        {"empty dictionary", QJsonObject()},
        {"no kind", entry(none, label, editLink)},
        {"kind in capitals", entry(QStringLiteral("Edit_Provider"), label, editLink)},
        {"unknown kind", entry(QStringLiteral("retry"), label, editLink)},
        {"kind not text", entry(3, label, editLink)},
        {"no label", entry(QStringLiteral("edit_provider"), none, editLink)},
        {"label not text", entry(QStringLiteral("edit_provider"), 5, editLink)},
        {"link missing", entry(QStringLiteral("edit_provider"), label, none)},
        {"link null", entry(QStringLiteral("edit_provider"), label, QJsonValue::Null)},
        {"link a number", entry(QStringLiteral("edit_provider"), label, 42)},
        {"link empty", entry(QStringLiteral("edit_provider"), label, QString())},
        {"scheme in capitals",
            entry(QStringLiteral("edit_provider"), label, QString(editLink).replace(0, 7, QStringLiteral("QUORELL")))},
        {"web link",
            entry(QStringLiteral("edit_provider"), label, QStringLiteral("https://quorell.example/providers/edit"))},
        {"development scheme",
            entry(QStringLiteral("edit_provider"), label,
                QString(editLink).replace(0, 7, QStringLiteral("quorell.dev2")))},
        {"link with a port",
            entry(QStringLiteral("edit_provider"), label,
                QString(editLink).replace(QStringLiteral("providers/"), QStringLiteral("providers:8080/")))},
        {"link with a fragment", entry(QStringLiteral("edit_provider"), label, editLink + QStringLiteral("#x"))},
        {"account id not a UUID",
            entry(QStringLiteral("edit_provider"), label, QStringLiteral("quorell://providers/edit?account_id=42"))},
        {"target of another kind", entry(QStringLiteral("edit_agent"), label, editLink)},
        {"add link offered as edit", entry(QStringLiteral("edit_provider"), label, addLink)},
        {"link the parser does not know",
            entry(QStringLiteral("add_provider"), label, QStringLiteral("quorell://elsewhere"))},
        {"label only blanks", entry(QStringLiteral("edit_provider"), QStringLiteral(" \n\t "), editLink)},
        {"label empty", entry(QStringLiteral("edit_provider"), QString(), editLink)},
        {"label of 61 characters", entry(QStringLiteral("edit_provider"), QString(61, QLatin1Char('a')), editLink)},
    };
    for (const Case &c : cases) {
        // The reason is the trace text because several rows differ in a small part of the link and
        // would be hard to tell apart in a failure.
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ProviderRecoveryAction::fromDictionary(c.dictionary), std::nullopt);
    }
}

TEST(ProviderRecoveryAction, LabelIsTrimmedAndCountedAsTheUserSeesIt)
{
    struct Case
    {
        QString label;
        std::optional<QString> expected;
    };
    // "e" + COMBINING ACUTE ACCENT is one character on screen.
    const QString accented = QStringLiteral("e\u0301");
    // Trimming comes before counting: the third row has 62 characters as given and 60 after
    // trimming, so it passes. Sixty accented letters take 120 UTF-16 units and still count as 60,
    // so QString::size() would be the wrong measure. The last row has one letter too many and is
    // refused, not shortened.
    const Case cases[] = {
        {QStringLiteral("  Add a key \n"), QStringLiteral("Add a key")},
        {QString(60, QLatin1Char('a')), QString(60, QLatin1Char('a'))},
        {QStringLiteral(" ") + QString(60, QLatin1Char('a')) + QStringLiteral("\n"), QString(60, QLatin1Char('a'))},
        {accented.repeated(60), accented.repeated(60)},
        {accented.repeated(61), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        const auto action =
            ProviderRecoveryAction::fromDictionary(entry(QStringLiteral("edit_provider"), c.label, editLink));
        // A refused entry becomes an absent label, so accepted and refused rows share one
        // comparison.
        EXPECT_EQ(action ? std::optional(action->label) : std::nullopt, c.expected);
    }
}

TEST(ProviderRecoveryAction, SameKindAndLinkShareAnIdButNotEquality)
{
    const auto first = ProviderRecoveryAction::fromDictionary(
        entry(QStringLiteral("edit_provider"), QStringLiteral("Edit"), editLink));
    const auto second = ProviderRecoveryAction::fromDictionary(
        entry(QStringLiteral("edit_provider"), QStringLiteral("Fix key"), editLink));
    ASSERT_TRUE(first && second);
    // The id is made of kind and link, so two labels for the same step share it. Code that looks
    // up actions by id alone cannot tell these two apart.
    EXPECT_EQ(first->id(), second->id());
    EXPECT_NE(*first, *second);
    // Three insertions leave two members: the repeated first action is recognised as equal, while
    // the second stays separate because its label differs.
    EXPECT_EQ((QSet<ProviderRecoveryAction>{*first, *second, *first}).size(), 2);
}

TEST(ProviderRecoveryAction, AListKeepsTheValidEntriesInOrder)
{
    // The second entry is well formed, but it pairs "edit_agent" with the link for editing a
    // provider, so it is refused for its target. Together with the bare text, two of the four
    // entries drop out.
    const QJsonValue list = json::parse(QStringLiteral(R"([
        {"kind":"use_account","label":"Use this account","deep_link":"%1"},
        {"kind":"edit_agent","label":"Edit agent","deep_link":"%2"},
        "not a dictionary",
        {"kind":"add_provider","label":"Add a key","deep_link":"%3"}
    ])")
                                            .arg(ombryLink, editLink, addLink)
                                            .toUtf8());
    const QList<ProviderRecoveryAction> actions = ProviderRecoveryAction::listFrom(list);
    // Must stop the test on a wrong count, since at() below needs both positions to exist.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0).kind, ProviderRecoveryAction::Kind::useAccount);
    EXPECT_EQ(actions.at(1).kind, ProviderRecoveryAction::Kind::addProvider);
    // A value that is no list, be it a text or null, gives an empty list and no error, so callers
    // need not check the type first.
    EXPECT_TRUE(ProviderRecoveryAction::listFrom(QJsonValue(QStringLiteral("x"))).isEmpty());
    EXPECT_TRUE(ProviderRecoveryAction::listFrom(QJsonValue()).isEmpty());
}
