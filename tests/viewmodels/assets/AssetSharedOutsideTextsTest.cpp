// What the asset detail says of its links outside the workspace: the details
// line in its fixed order, whether a link still matches the files, when a
// new link is offered, and the revoke button's name.

#include "models/assets/AssetExternalShare.h"
#include "viewmodels/assets/AssetSharedOutsideTexts.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// The expiry lies before the now used by most tests below. That is deliberate input for the texts,
// which word the expiry the same on either side of it.
AssetExternalShare sharedOutsideLink()
{
    AssetExternalShare share;
    share.id = u"s1"_qs;
    share.expiresAt = QDateTime(QDate(2027, 3, 4), QTime(9, 30));
    share.fileCount = 2;
    share.allowDownload = true;
    return share;
}

} // namespace

TEST(AssetSharedOutsideTexts, DetailsJoinExpiryFilesDownloadsAndLastOpenedInOrder)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Now matters only for the last-opened part: the expiry, six days earlier by then, is still
    // written as a full date.
    const QDateTime now(QDate(2027, 3, 10), QTime(12, 0));
    // Each row starts from a new copy of the fixture link and changes only what it names, so rows
    // cannot affect each other.
    const auto with = [](auto change) {
        AssetExternalShare share = sharedOutsideLink();
        change(share);
        return share;
    };
    // One file takes the singular, while none and many take the plural. The count 12345 has no
    // grouping comma although the locale would group it. The expected time has a narrow no-break
    // space (U+202F) before AM, and the loop brings the actual text to that form before comparing.
    const struct
    {
        const char *what;
        AssetExternalShare share;
        QString expected;
    } cases[] = {
        {"two files, never opened", sharedOutsideLink(),
            u"Expires Mar 4, 2027, 9:30\u202FAM \u00B7 2 files \u00B7 downloads on \u00B7 not opened yet"_qs},
        {"one file, no downloads, opened yesterday", with([&now](AssetExternalShare &s) {
             s.fileCount = 1;
             s.allowDownload = false;
             s.lastAccessedAt = now.addDays(-1);
         }),
            u"Expires Mar 4, 2027, 9:30\u202FAM \u00B7 1 file \u00B7 downloads off \u00B7 last opened yesterday"_qs},
        {"no files, opened hours ago", with([&now](AssetExternalShare &s) {
             s.fileCount = 0;
             // 3 * 3600 is 10800 seconds, exactly three hours, so the text is at the lower edge of
             // "3 hours ago".
             s.lastAccessedAt = now.addSecs(-3 * 3600);
         }),
            u"Expires Mar 4, 2027, 9:30\u202FAM \u00B7 0 files \u00B7 downloads on \u00B7 last opened 3 hours ago"_qs},
        {"many files in plain digits", with([](AssetExternalShare &s) { s.fileCount = 12345; }),
            u"Expires Mar 4, 2027, 9:30\u202FAM \u00B7 12345 files \u00B7 downloads on \u00B7 not opened yet"_qs},
    };
    for (const auto &c : cases) {
        QString text = assetsharedoutside::detailsText(c.share, now, english);
        // Some locale data put a plain space before AM.
        text.replace(u' ' + u"AM"_qs, u"\u202FAM"_qs);
        EXPECT_EQ(text, c.expected) << c.what;
    }
}

TEST(AssetSharedOutsideTexts, AnExpiryInThePastStillReadsExpires)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    AssetExternalShare share = sharedOutsideLink();
    // Six minutes before the now below, and in the previous year, so both the day and the year
    // have changed by the time the text is made.
    share.expiresAt = QDateTime(QDate(2026, 12, 31), QTime(23, 59));
    const QString text = assetsharedoutside::detailsText(share, QDateTime(QDate(2027, 1, 1), QTime(0, 5)), english);
    // The prefix stops before the space and PM, whose spacing differs between sets of locale data.
    EXPECT_TRUE(text.startsWith(u"Expires Dec 31, 2026, 11:59"_qs)) << text.toStdString();
}

TEST(AssetSharedOutsideTexts, MatchLineAndShareCurrentVersionFollowSourceChanged)
{
    // Both lists hold a Slack send, so what separates them is the link send alone: sending to an
    // app is no way to make a new link.
    const QList<AssetAction> offersLink{AssetAction::sendTo(AssetSendDestination::slack),
        AssetAction::sendTo(AssetSendDestination::link)};
    const QList<AssetAction> noLink{AssetAction::sendTo(AssetSendDestination::slack)};
    // The flag has three states. True and unknown each get a line and, given a link send, the
    // offer of a new link; not knowing is handled like being out of date. Only a definite false
    // gives no line and no offer.
    const struct
    {
        std::optional<bool> sourceChanged;
        std::optional<QString> match;
        bool offeredWithLink;
    } cases[] = {
        {true, u"Out of date: the asset's files changed after this link was made."_qs, true},
        {std::nullopt, u"Quorell can't tell whether this link matches the asset's files."_qs, true},
        {false, std::nullopt, false},
    };
    for (const auto &c : cases) {
        AssetExternalShare share = sharedOutsideLink();
        share.sourceChanged = c.sourceChanged;
        EXPECT_EQ(assetsharedoutside::matchText(share), c.match);
        EXPECT_EQ(assetsharedoutside::offersShareCurrentVersion(share, offersLink), c.offeredWithLink);
        // A link only among the overflow actions is no primary action.
        EXPECT_FALSE(assetsharedoutside::offersShareCurrentVersion(share, noLink));
    }
}

TEST(AssetSharedOutsideTexts, RevokeIsNamedForTheLinksCreator)
{
    // The link's own creator is named "You" whatever name is stored. Other names lose white space
    // at both ends, line breaks included, and a name with nothing left falls back to the general
    // wording.
    const struct
    {
        bool byYou;
        std::optional<QString> name;
        QString expected;
    } cases[] = {
        {true, u"Dana"_qs, u"Revoke link by You"_qs},
        {false, u"  Dana Lee \n"_qs, u"Revoke link by Dana Lee"_qs},
        {false, u" \n\t "_qs, u"Revoke link by A wyrle member"_qs},
        {false, std::nullopt, u"Revoke link by A wyrle member"_qs},
    };
    for (const auto &c : cases) {
        AssetExternalShare share = sharedOutsideLink();
        share.createdByYou = c.byYou;
        share.createdByName = c.name;
        EXPECT_EQ(assetsharedoutside::revokeAccessibleName(share), c.expected);
    }
}

TEST(AssetSharedOutsideTexts, ExpiryFollowsTheLocalesOrderWithoutSeconds)
{
    const AssetExternalShare share = sharedOutsideLink();
    const QDateTime now(QDate(2027, 3, 10), QTime(12, 0));
    // The locale is passed in, so no default has to be pinned. Where the prefix ends in the middle
    // dot it also proves that no seconds follow the minutes; the Canadian row stops earlier
    // because a 12-hour clock puts its day mark there.
    const struct
    {
        QLocale locale;
        const char *startsWith;
    } cases[] = {
        {QLocale::c(), "Expires 4 Mar 2027, 09:30 \u00B7"},
        {QLocale(QLocale::English, QLocale::Canada), "Expires Mar 4, 2027, 9:30"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "Expires 4 Mar 2027, 09:30 \u00B7"},
        {QLocale(QLocale::German, QLocale::Germany), "Expires 4 M\u00E4rz 2027, 09:30 \u00B7"},
    };
    for (const auto &c : cases) {
        // The German month has an umlaut, two bytes in UTF-8, hence fromUtf8 for the prefix.
        const QString text = assetsharedoutside::detailsText(share, now, c.locale);
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.startsWith))) << text.toStdString();
    }
}
