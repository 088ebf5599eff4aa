/*
 * Checks how a stored slot setting becomes part of a widget's links, and what the widget shows.
 * The setting is parsed into an optional number, which picks the URL scheme, while a button's
 * action picks the query. The provider side turns a date into a placeholder, a snapshot and a
 * one-entry timeline. When the build defines a desktop entry path, a last test takes the same
 * route from slot to link and compares the result with that file, so a change to the buttons or
 * links must reach the file too.
 */
#include "models/widget/AskOmbryWidget.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <limits>

using namespace quorell;

namespace {

TEST(AskOmbryWidget, TheDevSlotIsASignedDecimalStringWithin64Bits)
{
    // Only strings count: a QVariant holding the number 12 is refused although it could be
    // converted. One sign may lead, and then ASCII digits must fill the rest, with no space around
    // them. Both ends of the qint64 range are read, and one past the upper end gives no slot
    // instead of wrapping round.
    const struct
    {
        QVariant value;
        std::optional<qint64> slot;
    } cases[] = {
        {QVariant(), std::nullopt},
        {QVariant(QStringLiteral("12")), 12},
        {QVariant(QStringLiteral("+07")), 7},
        {QVariant(QStringLiteral("-2")), -2},
        {QVariant(QStringLiteral("0")), 0},
        {QVariant(QStringLiteral(" 1")), std::nullopt},
        {QVariant(QStringLiteral("1 ")), std::nullopt},
        {QVariant(QStringLiteral("1a")), std::nullopt},
        {QVariant(QStringLiteral("")), std::nullopt},
        {QVariant(QStringLiteral("+")), std::nullopt},
        {QVariant(QStringLiteral("+-1")), std::nullopt},
        {QVariant(QStringLiteral("\u0661")), std::nullopt}, // a digit, but not an ASCII one
        {QVariant(QStringLiteral("9223372036854775807")), std::numeric_limits<qint64>::max()},
        {QVariant(QStringLiteral("-9223372036854775808")), std::numeric_limits<qint64>::min()},
        {QVariant(QStringLiteral("9223372036854775808")), std::nullopt},
        {QVariant(12), std::nullopt},
        {QVariant(qint64(3)), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(askombry::devSlot(c.value), c.slot) << c.value.toString().toStdString();
}

TEST(AskOmbryWidget, LinksCarryTheSchemeOfTheSlotAndTheAction)
{
    using askombry::Action;
    // No slot and slot 0 are different cases: the first gives the plain scheme, the second
    // "quorell.dev0". A negative slot keeps its minus sign, which a URL scheme may contain after
    // its first letter.
    const struct
    {
        std::optional<qint64> slot;
        Action action;
        const char *link;
    } cases[] = {
        {std::nullopt, Action::text, "quorell://ombry/new-thread?action=text"},
        {std::nullopt, Action::camera, "quorell://ombry/new-thread?action=camera"},
        {std::nullopt, Action::photo, "quorell://ombry/new-thread?action=photo"},
        {12, Action::text, "quorell.dev12://ombry/new-thread?action=text"},
        {0, Action::photo, "quorell.dev0://ombry/new-thread?action=photo"},
        {7, Action::camera, "quorell.dev7://ombry/new-thread?action=camera"},
        {-2, Action::text, "quorell.dev-2://ombry/new-thread?action=text"},
        {std::numeric_limits<qint64>::min(), Action::text,
            "quorell.dev-9223372036854775808://ombry/new-thread?action=text"},
    };
    for (const auto &c : cases) {
        const QUrl link = askombry::link(c.action, c.slot);
        EXPECT_TRUE(link.isValid()) << c.link;
        EXPECT_EQ(link.toString(QUrl::FullyEncoded), QString::fromLatin1(c.link));
    }
}

TEST(AskOmbryWidget, TheProviderGivesOneUnchangingEntryAndThePlaceholderItsOwn)
{
    // A fixed time lets whole entries be compared, date included.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());
    EXPECT_EQ(askombry::placeholder(now).text, QStringLiteral("Asking Ombry..."));
    EXPECT_EQ(askombry::snapshot(now), (askombry::Entry{.date = now, .text = QStringLiteral("What's on your mind?")}));
    const askombry::Timeline timeline = askombry::timeline(now);
    // The timeline's single entry equals the snapshot for the same time, so the two can't drift
    // apart unnoticed.
    EXPECT_EQ(timeline.entries, QList<askombry::Entry>{askombry::snapshot(now)});
    EXPECT_EQ(timeline.policy, askombry::ReloadPolicy::atEnd);
    EXPECT_EQ(askombry::kind, QLatin1String("AskOmbryWidget"));
    EXPECT_EQ(std::size(askombry::supportedFamilies), 2u);
    EXPECT_EQ(askombry::supportedFamilies[0], askombry::WidgetFamily::small);

    QStringList titles;
    // Title and query are joined so that one comparison covers the order of the buttons and which
    // action each one starts.
    for (const askombry::Button &button : askombry::buttons())
        titles.append(button.title + u':' + askombry::link(button.action, std::nullopt).query());
    EXPECT_EQ(titles,
        (QStringList{QStringLiteral("Chat:action=text"), QStringLiteral("Photos:action=photo"),
            QStringLiteral("Scan:action=camera")}));
}

} // namespace

#ifdef QUORELL_DESKTOP_ENTRY
#include <QtCore/QFile>

namespace {

// The build writes the actions; each must start the link the builder makes
// for the build's slot, quoted, in the buttons' order.
TEST(AskOmbryWidget, TheDesktopEntryActionsAreTheButtonsLinks)
{
    QFile entry(QStringLiteral(QUORELL_DESKTOP_ENTRY));
    // Text mode turns CRLF into LF, so the lines compare equal whichever ending the file has.
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text)) << QUORELL_DESKTOP_ENTRY;
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
    // The build's slot goes through the same parser as a stored one, so a text it refuses leads to
    // the plain scheme.
    const std::optional<qint64> slot = askombry::devSlot(QVariant(QStringLiteral(QUORELL_DESKTOP_ENTRY_DEV_SLOT)));
    QStringList expected{QStringLiteral("Actions=chat;photos;scan;")};
    for (const askombry::Button &button : askombry::buttons()) {
        expected.append(QStringLiteral("[Desktop Action ") + button.title.toLower() + u']');
        expected.append(QStringLiteral("Name=") + button.title);
        expected.append(QStringLiteral("Exec=quorell \"") + askombry::link(button.action, slot).toString() + u'"');
    }
    QStringList actions;
    bool inActions = false;
    for (const QString &line : lines) {
        // Once the Actions line is met, every later line that isn't empty is collected. Any other
        // key or group after it in the file would therefore fail the comparison.
        inActions = inActions || line.startsWith(QLatin1String("Actions="));
        if (inActions && !line.isEmpty())
            actions.append(line);
    }
    EXPECT_EQ(actions, expected);
}

} // namespace
#endif
