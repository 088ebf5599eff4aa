// One AI connection row alone: which form it takes, what its key button
// says, and that a change running disables only its switch.

#include "ui/connections/WyrleAIConnectionRow.h"

#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Builds an account in which just the provider, switch, key need and status vary. The display name
// is the same for any provider, which is why accessible names in these tests say Claude Code. A
// needsKey left out is unknown, which differs from false.
WyrleProviderAccount aiConnectionRowAccount(const char *provider, bool on, std::optional<bool> needsKey = std::nullopt,
    const char *status = "healthy")
{
    return WyrleProviderAccount{.id = u8("a-1"),
        .provider = u8(provider),
        .displayName = u8("Claude Code"),
        .status = u8(status),
        .on = on,
        .agents = {},
        .needsKey = needsKey};
}

} // namespace

TEST(WyrleAIConnectionRow, FormsAndKeyButtonsFollowTheAccount)
{
    const AppTheme theme;
    struct Case
    {
        const char *what;
        WyrleProviderAccount account;
        bool folders;
        std::optional<QString> keyButton;
    };
    const ClaudeToolsAllowance allowance{};
    // The capitals in "Claude_Agent" and the capital and trailing space in "Invalid " make sure
    // the row compares both values without regard to them. The last case leaves needsKey unset, so
    // its key button comes from the status alone.
    for (const Case &c : {
             Case{"a Claude agent on", aiConnectionRowAccount("Claude_Agent", true), true, std::nullopt},
             Case{"a Claude agent off", aiConnectionRowAccount("claude_agent", false), false, std::nullopt},
             Case{"a key to enter", aiConnectionRowAccount("openai", true, true), false, u8("Enter Key…")},
             Case{"a key turned down", aiConnectionRowAccount("openai", true, std::nullopt, "Invalid "), false,
                 u8("Replace Key…")},
         }) {
        WyrleAIConnectionRow row(u8("Studio"), c.account, {});
        // The last argument says whether a change is running; here none is.
        row.update(c.account, allowance, false);
        row.show();
        EXPECT_EQ(row.foldersButton()->isVisible(), c.folders) << c.what;
        EXPECT_EQ(row.keyButton()->isVisible(), c.keyButton.has_value()) << c.what;
        if (c.keyButton)
            EXPECT_EQ(row.keyButton()->text(), *c.keyButton) << c.what;
        // The allowance's summary follows the usage line only while a Claude agent is on.
        EXPECT_EQ(row.subtitle()->text().endsWith(allowance.summary()), c.folders) << c.what;
    }
}

TEST(WyrleAIConnectionRow, AChangeRunningDisablesOnlyTheSwitch)
{
    const AppTheme theme;
    // A Claude agent that is on and needs a key has both buttons in play beside the switch.
    const WyrleProviderAccount account = aiConnectionRowAccount("claude_agent", true, true);
    WyrleAIConnectionRow row(u8("Studio"), account, {});
    row.update(account, std::nullopt, true);
    row.show();
    EXPECT_FALSE(row.toggle()->isEnabled());
    // A disabled parent disables its children in Qt, so these two checks would fail if the whole
    // row were disabled instead of the switch.
    EXPECT_TRUE(row.keyButton()->isEnabled());
    EXPECT_TRUE(row.foldersButton()->isEnabled());
    EXPECT_EQ(row.toggle()->accessibleName(), u8("Claude Code"));
    EXPECT_EQ(row.foldersButton()->accessibleName(), u8("Folders and permissions for Claude Code"));
}
