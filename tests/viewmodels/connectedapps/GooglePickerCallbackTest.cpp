/*
 * Pins down how a link returning from the picker is accepted. parseGooglePickerCallback gets the
 * URL together with the state and account id being waited for, and gives a value when they all fit
 * and nothing otherwise. One loop runs it over a table of links, so a new rule is a new row.
 * isGooglePickerLink is the wider question: it looks at scheme and host, and says yes to links
 * that the parser still refuses.
 */
#include "viewmodels/connectedapps/GooglePickerCallback.h"

#include <QtCore/QUrl>

#include <gtest/gtest.h>

namespace quorell {
namespace {

struct GooglePickerCallbackCase
{
    const char *url;
    // Absent means the link must be refused.
    std::optional<GooglePickerCallback> expected;
};

TEST(GooglePickerCallback, OnlyTheExactCallbackOfThisStateAndAccountIsTaken)
{
    // The optional is added here so that a row compares directly with what the parser returns. A
    // result left out stays absent, which is not equal to an empty string.
    const auto status = [](const char *word, std::optional<QString> result = std::nullopt) {
        return std::optional<GooglePickerCallback>(
            GooglePickerCallback{.status = QString::fromUtf8(word), .resultState = std::move(result)});
    };
    const std::optional<GooglePickerCallback> refused;
    // The pair waited for is s1 and acc-1. Order of the items is free, as the cancel row with
    // state last shows, but case counts: S1 and Success are refused. A result_state must come with
    // success and must not come with cancel or error. A bare # at the end already counts as a
    // fragment.
    const QList<GooglePickerCallbackCase> cases{
        {"quorell://google-picker?state=s1&account_id=acc-1&status=success&result_state=r1",
            status("success", QStringLiteral("r1"))},
        {"quorell://google-picker?status=cancel&account_id=acc-1&state=s1", status("cancel")},
        {"quorell://google-picker?state=s1&account_id=acc-1&status=error", status("error")},
        // Values are read percent-decoded.
        {"quorell://google-picker?state=s1&account_id=acc%2D1&status=success&result_state=r%2F1",
            status("success", QStringLiteral("r/1"))},
        // Where it comes from.
        {"quorell://google-picker/?state=s1&account_id=acc-1&status=cancel", refused},
        {"quorell://google-picker/x?state=s1&account_id=acc-1&status=cancel", refused},
        {"https://google-picker?state=s1&account_id=acc-1&status=cancel", refused},
        {"quorell://google-pickers?state=s1&account_id=acc-1&status=cancel", refused},
        {"quorell://threads?state=s1&account_id=acc-1&status=cancel", refused},
        {"quorell://me@google-picker?state=s1&account_id=acc-1&status=cancel", refused},
        {"quorell://me:pw@google-picker?state=s1&account_id=acc-1&status=cancel", refused},
        {"quorell://google-picker:443?state=s1&account_id=acc-1&status=cancel", refused},
        {"quorell://google-picker?state=s1&account_id=acc-1&status=cancel#top", refused},
        {"quorell://google-picker?state=s1&account_id=acc-1&status=cancel#", refused},
        {"quorell://google-picker", refused},
        {"quorell://google-picker?", refused},
        // The query's items.
        {"quorell://google-picker?state=s2&account_id=acc-1&status=cancel", refused},
        {"quorell://google-picker?state=S1&account_id=acc-1&status=cancel", refused},
        {"quorell://google-picker?account_id=acc-1&status=cancel", refused},
        {"quorell://google-picker?state=s1&status=cancel", refused},
        {"quorell://google-picker?state=s1&account_id=acc-2&status=cancel", refused},
        {"quorell://google-picker?state=s1&account_id=acc-1&status=cancel&prompt=1", refused},
        {"quorell://google-picker?state=s1&state=s1&account_id=acc-1&status=cancel", refused},
        {"quorell://google-picker?state=&account_id=acc-1&status=cancel", refused},
        {"quorell://google-picker?state&account_id=acc-1&status=cancel", refused},
        {"quorell://google-picker?state=s1&account_id=acc-1", refused},
        {"quorell://google-picker?state=s1&account_id=acc-1&status=done", refused},
        {"quorell://google-picker?state=s1&account_id=acc-1&status=Success&result_state=r1", refused},
        {"quorell://google-picker?state=s1&account_id=acc-1&status=success", refused},
        {"quorell://google-picker?state=s1&account_id=acc-1&status=cancel&result_state=r1", refused},
        {"quorell://google-picker?state=s1&account_id=acc-1&status=error&result_state=r1", refused},
        {"quorell://google-picker?state=s1&account_id=acc-1&status=success&result_state=", refused},
    };
    for (const GooglePickerCallbackCase &c : cases) {
        // Strict mode keeps QUrl from repairing a malformed link, as its default tolerant mode
        // would.
        const QUrl url(QString::fromUtf8(c.url), QUrl::StrictMode);
        // The link is printed on failure because the whole table shares this one expectation.
        EXPECT_EQ(parseGooglePickerCallback(url, QStringLiteral("s1"), QStringLiteral("acc-1")), c.expected) << c.url;
    }
    // Nothing expected matches nothing absent.
    EXPECT_EQ(parseGooglePickerCallback(QUrl(QStringLiteral("quorell://google-picker?account_id=acc-1&status=cancel")),
                  QString(), u"acc-1"_qs),
        refused);
}

TEST(GooglePickerCallback, APickerLinkIsTheSchemeAndHostAlone)
{
    // No account or status here, so the parser would refuse it, yet it is still a picker link.
    EXPECT_TRUE(isGooglePickerLink(QUrl(QStringLiteral("quorell://google-picker?state=s"))));
    // A lone slash as path is fine for this question, while the parser refuses it.
    EXPECT_TRUE(isGooglePickerLink(QUrl(QStringLiteral("quorell://google-picker/"))));
    EXPECT_FALSE(isGooglePickerLink(QUrl(QStringLiteral("quorell://threads/t1"))));
    // The scheme is compared whole: a suffix such as .dev3 makes it another scheme.
    EXPECT_FALSE(isGooglePickerLink(QUrl(QStringLiteral("quorell.dev3://google-picker"))));
    EXPECT_FALSE(isGooglePickerLink(QUrl(QStringLiteral("https://google-picker"))));
}

} // namespace
} // namespace quorell
