/*
 * Exercises the share sheet from both sides: an asset whose two files go into a link, and one
 * whose single listed file is too large to be shared. Each test launches its own app at the given
 * window size and reaches the sheet through the asset's Send To menu. The first follows the link
 * from the backend request to the clipboard and on to the asset's details; the second stops at a
 * disabled button and cancels. Between steps the tests wait for the modal sheet to appear or go.
 */
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/AssetDetailScrolling.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownText.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

class AssetShareRoad : public testing::TestWithParam<QSize>
{};

const QByteArray shareRoadCreatePath = "/api/v1/assets/a55e7c0d-0104-4e00-8000-000051040001/external-shares";

// A person shares the Studio's deck outside the app: both its files go into
// the link, which is made, shown once and copied to the clipboard, and is
// then listed in the deck's details.
TEST_P(AssetShareRoad, APersonMakesALinkForTwoFilesAndCopiesIt)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-share-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    // The deck belongs to the Studio, so the switch has to come before Assets is opened; the other
    // test stays where signing in leaves it.
    ASSERT_TRUE(switchToStudio(person));
    ASSERT_TRUE(person.click(QStringLiteral("Assets")));
    ASSERT_TRUE(person.click(person.waitToSeeItem(QStringLiteral("Q3 planning deck"))));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Send To")));
    ASSERT_TRUE(person.choose(QStringLiteral("Send To"), QStringLiteral("Link\u2026")));
    // The sheet is recognised by object name on the active modal widget, which also proves that it
    // blocks the library behind it.
    ASSERT_TRUE(person.waitUntil(
        [] {
            const QWidget *sheet = QApplication::activeModalWidget();
            return sheet && sheet->objectName() == QLatin1String("AssetShareSheet");
        },
        QStringLiteral("the share sheet")));

    // The deck's source and its notes, both chosen; the thumbnail is not offered.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("q3-planning-deck.json")));
    // These checks look once, without waiting. They rely on the wait for the first file above, as
    // the file list has been filled by then.
    EXPECT_TRUE(person.seesText(QStringLiteral("speaker-notes.md")));
    EXPECT_FALSE(person.seesText(QStringLiteral("deck-thumb.png")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Deck \u00b7 Approved")));
    person.look(QStringLiteral("sheet"));

    ASSERT_TRUE(person.click(QStringLiteral("Create Link")));
    const QPointer<QWidget> copy = person.waitToSee(QStringLiteral("Copy Link"));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(person.seesFully(*copy));
    EXPECT_TRUE(person.seesTextContaining(QStringLiteral("Copy the link now. It isn't shown again")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Cancel")));
    // No wait is needed, since Copy Link is shown only once the link is made. The assertion also
    // guards first() below, which must not be called on an empty list.
    ASSERT_EQ(app.backend().requests("POST", shareRoadCreatePath).size(), 1);
    // A body without "files" gives an empty array here rather than an error, so the count of 2
    // below fails in that case too.
    const QJsonArray offered =
        app.backend().requests("POST", shareRoadCreatePath).first().json()[QStringLiteral("files")].toArray();
    EXPECT_EQ(offered.size(), 2);
    person.look(QStringLiteral("created"));

    ASSERT_TRUE(person.click(copy));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Copied")));
    const QString copied = QGuiApplication::clipboard()->text();
    // On failure just the length is printed, which keeps the copied link with its secret out of
    // the test output.
    EXPECT_TRUE(copied.startsWith(QStringLiteral("https://share.example/view#"))) << copied.size();
    // The prefix checked above is 27 characters long, so a text of more than 60 leaves at least 34
    // for the fragment. Browsers do not send the fragment to the server.
    EXPECT_GT(copied.size(), 60) << "the share id, grant secret and key ride in the fragment";
    person.look(QStringLiteral("copied"));

    person.press(Qt::Key_Escape);
    EXPECT_TRUE(person.seesText(QStringLiteral("Copied"))) << "only Done closes the sheet once the link is made";
    ASSERT_TRUE(person.click(QStringLiteral("Done")));
    // While a modal widget is up, the windows behind it take no input, so the details can be
    // scrolled only after the sheet has closed.
    ASSERT_TRUE(person.waitUntil([] { return QApplication::activeModalWidget() == nullptr; },
        QStringLiteral("the sheet closed")));

    // The deck's details list the link just made, as made by the person.
    ASSERT_TRUE(scrollAssetDetailTo(person, QStringLiteral("Link by You")));
    // The count shown here should agree with the two entries of the request's "files" array.
    EXPECT_TRUE(person.seesTextContaining(QStringLiteral("2 files \u00B7 downloads")));
    EXPECT_TRUE(person.seesTextContaining(QStringLiteral("not opened yet")));
    person.look(QStringLiteral("listed"));
}

// A file kept in the chunked format, over the server's single-upload limit, is
// listed with its size and why it stays out; a link of nothing but it is never
// offered.
TEST_P(AssetShareRoad, ALargeFileIsListedButNeverEntersALink)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-share-large-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(person.click(QStringLiteral("Assets")));
    ASSERT_TRUE(person.click(person.waitToSeeItem(QStringLiteral("Customer interview notes"))));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Send To")));
    ASSERT_TRUE(person.choose(QStringLiteral("Send To"), QStringLiteral("Link\u2026")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("interview-transcript.txt")));
    // Matched by part of the line, because the file's size stands in front of the reason.
    const QPointer<QWidget> why = person.waitToSeeContaining(QStringLiteral("Files over 10 MB can't be shared yet"));
    ASSERT_TRUE(why);
    EXPECT_TRUE(person.seesFully(*why));
    const QString line = shownText(*why);
    EXPECT_TRUE(line.startsWith(QStringLiteral("11"))) << line.toStdString();
    const QPointer<QWidget> create = person.waitToSee(QStringLiteral("Create Link"));
    ASSERT_TRUE(create);
    // The button stays visible but disabled: the only file listed cannot be chosen, so there is
    // nothing to put into a link.
    EXPECT_FALSE(create->isEnabled()) << "a link of no file";
    person.look(QStringLiteral("large-file"));
    // No link was made, so the sheet still offers Cancel, unlike the first test's sheet after
    // creation.
    ASSERT_TRUE(person.click(QStringLiteral("Cancel")));
    ASSERT_TRUE(person.waitUntil([] { return QApplication::activeModalWidget() == nullptr; },
        QStringLiteral("the sheet closed")));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AssetShareRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
