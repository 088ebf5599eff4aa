/*
 * Checks, as one table, which deep links are confirmed by the person first and with what exact
 * text. The function under test gets the link's target and the connections, if loaded, and gives
 * nothing for links that only navigate.
 */
#include "viewmodels/shell/LinkConfirmation.h"

#include "models/navigation/DeepLinkTarget.h"
#include "models/workspace/ProviderAccount.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

ProviderAccount namedConnection(const QString &id, const QString &displayName, std::optional<QString> accountName = {})
{
    ProviderAccount account;
    account.id = id;
    account.displayName = displayName;
    account.accountName = std::move(accountName);
    return account;
}

} // namespace

TEST(LinkConfirmation, NamesTheConnectionItKnowsAndAsksForEveryActingLink)
{
    // The three cover the choice of a name: a1 has a display name, a2 has only blanks there and
    // falls back to its account name, and a3 has neither.
    const QList<ProviderAccount> accounts{
        namedConnection(QStringLiteral("a1"), QStringLiteral("Work <b>OpenAI</b>")),
        namedConnection(QStringLiteral("a2"), QStringLiteral("  "), QStringLiteral("Home key")),
        namedConnection(QStringLiteral("a3"), QString()),
    };
    // Shared by three cases: a connection without any name, an id not in the list, and a list not
    // loaded.
    const QString unknown = QStringLiteral("A link asks Ombry to use an AI connection this app doesn’t know.");
    const struct
    {
        const char *name;
        DeepLinkTarget target;
        // An empty optional means the connections are not loaded, which is not an error: the link
        // is still asked about.
        std::optional<QList<ProviderAccount>> accounts;
        // No message means that the link must not be asked about at all.
        std::optional<QString> message;
    } cases[] = {
        // Names go into the text as they are: the box shows plain text.
        {"known by display name", {DeepLinkTarget::UseAccountForOmbry{QStringLiteral("a1")}}, accounts,
            QStringLiteral("A link asks Ombry to use “Work <b>OpenAI</b>” from now on.")},
        {"known by account name", {DeepLinkTarget::UseAccountForOmbry{QStringLiteral("a2")}}, accounts,
            QStringLiteral("A link asks Ombry to use “Home key” from now on.")},
        {"known without a name", {DeepLinkTarget::UseAccountForOmbry{QStringLiteral("a3")}}, accounts, unknown},
        {"not among the connections", {DeepLinkTarget::UseAccountForOmbry{QStringLiteral("zz")}}, accounts, unknown},
        {"connections not loaded", {DeepLinkTarget::UseAccountForOmbry{QStringLiteral("a1")}}, std::nullopt, unknown},
        {"invitation", {DeepLinkTarget::AcceptWyrleInvite{QStringLiteral("secret")}}, accounts,
            QStringLiteral("A link asks you to accept an invitation to a wyrle. Accept it only if you expected one.")},
        {"new assistant thread", {DeepLinkTarget::OmbryNewThread{QStringLiteral("camera")}}, accounts,
            QStringLiteral("A link asks to start a new thread with Ombry in your wyrle.")},
        {"navigation only", {DeepLinkTarget::Activity{}}, accounts, std::nullopt},
        {"a thread", {DeepLinkTarget::ThreadById{QStringLiteral("t1"), std::nullopt}}, accounts, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<LinkConfirmation> asked = linkConfirmation(c.target, c.accounts);
        // Stops the test on a mismatch, so below this line a question always has an expected
        // message and reading it is valid.
        ASSERT_EQ(asked.has_value(), c.message.has_value());
        if (!asked)
            continue;
        EXPECT_EQ(asked->message, *c.message);
        // The title and the button need only have some text, so their wording can change without
        // touching this table.
        EXPECT_FALSE(asked->title.isEmpty());
        EXPECT_FALSE(asked->confirmLabel.isEmpty());
        // The invitation's token never reaches the person's screen.
        EXPECT_FALSE(asked->message.contains(QStringLiteral("secret")));
    }
}
