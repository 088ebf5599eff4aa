/*
 * Checks, word for word, the texts that say who uses a connection, what is wrong with its key and
 * what stops working when it is turned off or removed. Each case in one table holds a label, a
 * call and the expected result, and a single loop makes the calls and compares. The cases share a
 * constant locale and list of wyrles and change nothing, so they don't depend on their order.
 */
#include "viewmodels/connections/ConnectionUsageTexts.h"

#include "models/workspace/Wyrle.h"
#include "models/workspace/WyrleProviderAccounts.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorell {
namespace {

using test::u8;

// The defaults describe a connected key without problems, so a case names only what it changes.
// needsKey may be absent, false or true, and the cases below expect a problem from it only when it
// is true.
WyrleProviderAccount usageAccount(bool on, QStringList agents, QString status = QStringLiteral("connected"),
    std::optional<bool> needsKey = std::nullopt, QString provider = QStringLiteral("anthropic"))
{
    // The display name is the "Work key" that the warnings about turning off repeat.
    return WyrleProviderAccount{.id = QStringLiteral("pa1"),
        .provider = std::move(provider),
        .displayName = QStringLiteral("Work key"),
        .status = std::move(status),
        .on = on,
        .agents = std::move(agents),
        .needsKey = needsKey};
}

// Id and name are kept apart because the text functions are given the used wyrles by id and show
// them by name.
Wyrle usageWyrle(const QString &id, const QString &name)
{
    Wyrle wyrle;
    wyrle.id = id;
    wyrle.name = name;
    return wyrle;
}

// The text is a function, so nothing is computed before the loop reaches its case. Both results
// are optional because "no text" and an empty text differ: an unused list gives "", an unknown
// wyrle gives nullopt.
struct UsageTextCase
{
    const char *what;
    std::function<std::optional<QString>()> text;
    std::optional<QString> expected;
};

TEST(ConnectionUsageTexts, EachTextReadsAsWritten)
{
    // A set locale keeps the machine's own from changing the results. US English puts a comma
    // before the last "and", as in "Alpha, Gamma, and beta"; joinNamesWithAnd() takes no locale
    // and writes "Ada, Bo and Cy".
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The lower-case "beta" shows that the sort heeds case: capitals come first, giving Alpha,
    // Gamma, beta. A sort that ignored case would put beta in the middle.
    const QList<Wyrle> wyrles{usageWyrle(u8("w1"), u8("beta")), usageWyrle(u8("w2"), u8("Alpha")),
        usageWyrle(u8("w3"), u8("Gamma"))};
    // Two of the functions return a plain QString, and this gives them the result type of the
    // table.
    const auto optional = [](QString text) { return std::optional<QString>(std::move(text)); };
    // For keys, the status is compared without its outer whitespace and without regard to case, so
    // "  Invalid\n" counts as invalid. needsKey wins over the status, and a provider the catalog
    // doesn't know is called "A provider".
    const QList<UsageTextCase> cases{
        {"no names", [] { return joinNamesWithAnd({}); }, u8("")},
        {"one name", [] { return joinNamesWithAnd({u8("Ada")}); }, u8("Ada")},
        {"two names, no comma",
            [] {
                return joinNamesWithAnd({u8("Ada"), u8("Bo")});
            },
            u8("Ada and Bo")},
        {"three names, one comma",
            [] {
                return joinNamesWithAnd({u8("Ada"), u8("Bo"), u8("Cy")});
            },
            u8("Ada, Bo and Cy")},

        {"on, nobody", [] { return usageLine(usageAccount(true, {})); }, u8("On · No agent uses it")},
        {"on, agents",
            [] {
                // The same agents read differently by state: while on they use the connection,
                // while off they can't answer. With no agents, on says so and off adds nothing.
                return usageLine(usageAccount(true, {u8("Ada"), u8("Bo")}));
            },
            u8("On · Used by Ada and Bo")},
        {"off, nobody", [] { return usageLine(usageAccount(false, {})); }, u8("Off")},
        {"off, agents", [] { return usageLine(usageAccount(false, {u8("Ada")})); },
            u8("Off · Ada can't answer until it's on")},

        {"a working key", [] { return keyProblemText(usageAccount(true, {})); }, std::nullopt},
        {"another status alone is no problem", [] { return keyProblemText(usageAccount(true, {}, u8("expired"))); },
            std::nullopt},
        {"invalid with blanks and capitals", [] { return keyProblemText(usageAccount(true, {}, u8("  Invalid\n"))); },
            u8("Anthropic Claude turned down this key.")},
        {"a key to enter again wins over the provider's name",
            [] { return keyProblemText(usageAccount(true, {}, u8("invalid"), true)); },
            u8("Enter this key again to use it.")},
        {"needsKey on any status", [] { return keyProblemText(usageAccount(true, {}, u8("connected"), true)); },
            u8("Enter this key again to use it.")},
        {"needsKey false", [] { return keyProblemText(usageAccount(true, {}, u8("connected"), false)); }, std::nullopt},
        {"a slug the catalog lacks",
            [] { return keyProblemText(usageAccount(true, {}, u8("invalid"), std::nullopt, u8("nowhere"))); },
            u8("A provider turned down this key.")},

        {"one agent: it", [] { return turnOffWarning(usageAccount(true, {u8("Ada")})); },
            u8("Ada will stop answering here until you turn it back on or choose another account for it. "
               "Work key stays connected and keeps working in your other wyrles.")},
        {"two agents: them",
            [] {
                // The number of agents picks the pronoun: one gives "it", two give "them".
                return turnOffWarning(usageAccount(true, {u8("Ada"), u8("Bo")}));
            },
            u8("Ada and Bo will stop answering here until you turn it back on or choose another account for them. "
               "Work key stays connected and keeps working in your other wyrles.")},
        {"no agents start at the blank", [] { return turnOffWarning(usageAccount(true, {})); },
            u8(" will stop answering here until you turn it back on or choose another account for them. "
               "Work key stays connected and keeps working in your other wyrles.")},

        {"nothing used", [&] { return wyrleNameList({}, wyrles, english); }, u8("")},
        {"capitals first",
            [&] {
                // w1 is beta and w2 is Alpha, so the order comes from the names and not from the
                // ids as passed.
                return wyrleNameList({u8("w1"), u8("w2")}, wyrles, english);
            },
            u8("Alpha and beta")},
        {"three as the locale lists them",
            [&] {
                return wyrleNameList({u8("w1"), u8("w2"), u8("w3")}, wyrles, english);
            },
            u8("Alpha, Gamma, and beta")},
        {"an unknown wyrle leaves the list out",
            [&] {
                // One unknown id drops the whole list, because naming just beta would hide that
                // another wyrle is affected. The impact texts then fall back to "every wyrle that
                // uses it".
                return wyrleNameList({u8("w1"), u8("gone")}, wyrles, english);
            },
            std::nullopt},

        {"an account nobody uses", [&] { return optional(accountUsageImpact(u8("Slack"), {}, wyrles, english)); },
            u8("No wyrle uses this account.")},
        {"an account in known wyrles",
            [&] {
                // Passed as Gamma, Alpha and told as Alpha, Gamma: the impact texts sort as the
                // list does.
                return optional(accountUsageImpact(u8("Slack"), {u8("w3"), u8("w2")}, wyrles, english));
            },
            u8("Agents in Alpha and Gamma lose access to Slack.")},
        {"an account in a wyrle no longer had",
            [&] {
                // Alpha is known but still not named, as the list would be one wyrle short.
                return optional(accountUsageImpact(u8("Slack"), {u8("w2"), u8("gone")}, wyrles, english));
            },
            u8("Agents in every wyrle that uses it lose access to Slack.")},
        {"a server nobody uses", [&] { return optional(serverUsageImpact({}, wyrles, english)); },
            u8("No wyrle uses this server.")},
        {"a server in a known wyrle", [&] { return optional(serverUsageImpact({u8("w1")}, wyrles, english)); },
            u8("Agents in beta lose its tools.")},
        {"a server in a wyrle no longer had",
            [&] { return optional(serverUsageImpact({u8("gone")}, wyrles, english)); },
            u8("Agents in every wyrle that uses it lose its tools.")},
    };
    // The label is printed on a mismatch, since all cases share this line. EXPECT lets the later
    // cases run after one fails.
    for (const UsageTextCase &c : cases)
        EXPECT_EQ(c.text(), c.expected) << c.what;
}

} // namespace
} // namespace quorell
