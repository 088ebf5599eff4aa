// Where the copy goes and what goes, per destination, drawn in the sheet
// over a coordinator with scripted dependencies: the Slack channel and the
// Notion page pickers through the load, what they say when there is
// nothing to pick, and the deck's outline that Google Slides takes.

#include "ui/assets/send/AssetAppSendSheet.h"

#include "models/workspace/NotionPageList.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/services/assets/appsend/AssetAppSendFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/PlainAssetCardViews.h"
#include "ui/assets/send/AssetAppSendPickerRow.h"
#include "ui/cards/AssetCardViews.h"
#include "ui/design/SmallSpinner.h"
#include "viewmodels/assets/send/AssetAppSendSheetModel.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Opens the send sheet for one destination at a time, in a shown window, over a coordinator built
// from the fixture's scripted dependencies. A test first sets the asset, binding, files, downloads
// or pages, because open builds the model and sheet and pumps events at once, so scripted answers
// are taken in before it returns. The helpers row, items and showsText then read the sheet that
// the last open made, and mean nothing before it. An answer left unscripted keeps the sheet
// loading until the test releases it.
class AssetAppSendSheetDestinationsTest : public test::AssetAppSendFixture
{
protected:
    void TearDown() override
    {
        // The window owns the sheet, so this destroys the sheet while the fixture beneath it is
        // still set up. The base teardown has to come second.
        window.reset();
        AssetAppSendFixture::TearDown();
    }

    // May be called more than once in a test. Replacing the window destroys the earlier sheet with
    // it, so a reference returned by one call must not be used after the next.
    AssetAppSendSheet &open(AssetSendDestination destination)
    {
        window = std::make_unique<QWidget>();
        window->resize(900, 760);
        window->show();
        auto *model =
            new AssetAppSendSheetModel(AssetAppSendSheetRequest{.asset = asset,
                                           .destination = destination,
                                           .binding = binding,
                                           .wyrleId = QStringLiteral("wyrle-1"),
                                           .firebaseUserID = QStringLiteral("uid-1"),
                                           .attempt = analytics.service.startFeatureAttempt(FeatureAction::assetsSendTo,
                                               AnalyticsEntryPoint::inlineContent, std::nullopt)},
                {
                    .makeCoordinator =
                        [this](const AssetAppSendSheetRequest &r) {
                            // dependencies() is read when the model asks for its coordinator, so
                            // what matters is the script as it stands when open is called.
                            return std::make_shared<Coordinator>(r.asset, r.destination, r.binding, r.wyrleId,
                                r.firebaseUserID, dependencies());
                        },
                    .analytics = analytics.service,
                    .announcer = announcer,
                });
        sheet = new AssetAppSendSheet(model, test::plainAssetCardViews(), window.get());
        sheet->open();
        test::pumpEvents();
        return *sheet;
    }

    // Dereferences the lookup, so it may be used only for destinations that have a picker row; the
    // Google Slides test searches for the row itself instead.
    AssetAppSendPickerRow &row() const { return *sheet->findChild<AssetAppSendPickerRow *>(); }

    // Checks both steps, the row within the sheet and the part within the row, so a part left
    // visible inside a hidden row doesn't count.
    bool rowShows(const QWidget &part) const { return row().isVisibleTo(sheet) && part.isVisibleTo(&row()); }

    // Includes the prompt, such as "Choose a channel", for as long as the picker offers it.
    QStringList items() const
    {
        QStringList texts;
        for (int i = 0; i < row().picker()->count(); ++i)
            texts.append(row().picker()->itemText(i));
        return texts;
    }

    // Matches the start of a label, so a long sentence can be given by its opening words. Hidden
    // labels are passed over, so text left behind from another phase doesn't count.
    bool showsText(const QString &text) const
    {
        for (const QLabel *label : sheet->findChildren<QLabel *>()) {
            if (label->isVisibleTo(sheet) && label->text().startsWith(text))
                return true;
        }
        return false;
    }

    // Declared before analytics, which is constructed from it and is destroyed first.
    test::FakeClock clock;
    test::RecordedAnalytics analytics{clock};
    test::RecordingAnnouncer announcer;
    std::unique_ptr<QWidget> window;
    // Clears itself when the window takes the sheet down, so it doesn't dangle between two calls
    // of open.
    QPointer<AssetAppSendSheet> sheet;
};

TEST_F(AssetAppSendSheetDestinationsTest, ASlackChannelIsChosenBeforeTheTitleIsPosted)
{
    // An asset that isn't a text document sends its title and a link, which is why no file content
    // is scripted in this test.
    asset.isTextDocument = false;
    binding.resourceConfig.channels =
        QList<WyrleAppResources::SlackChannel>{{.id = QStringLiteral("C1"), .name = QStringLiteral("general")},
            {.id = QStringLiteral("C2"), .name = QStringLiteral("launch")}};
    // With no list scripted, the file request stays pending in fileCalls, and that holds the sheet
    // in its loading state until the test answers it.
    listedFiles.reset();
    AssetAppSendSheet &send = open(AssetSendDestination::slack);
    QPushButton &post = *send.findChild<QPushButton *>(QStringLiteral("asset-app-send-send"));
    EXPECT_EQ(post.text(), QStringLiteral("Post"));
    EXPECT_FALSE(post.isEnabled());
    // While the asset opens, the row is a spinner alone.
    EXPECT_TRUE(rowShows(*row().findChild<SmallSpinner *>()));
    EXPECT_FALSE(rowShows(*row().picker()));

    // Even an empty list ends the loading, as the title needs no file.
    release(fileCalls[0].reply, QList<AssetFile>{});
    ASSERT_TRUE(rowShows(*row().picker()));
    EXPECT_EQ(items(),
        (QStringList{QStringLiteral("Choose a channel"), QStringLiteral("#general"), QStringLiteral("#launch")}));
    EXPECT_TRUE(showsText(QStringLiteral("The asset's title, not its content, followed by an Open in Quorell link")));
    test::pumpEvents();
    test::grabAndSave(send, QStringLiteral("AssetAppSendSheetSlack"));

    // Setting the index in code doesn't emit activated, which Qt keeps for a person's choice, so
    // the signal is sent by hand. Index 2 is "#launch", after the prompt at 0 and "#general" at 1.
    row().picker()->setCurrentIndex(2);
    Q_EMIT row().picker()->activated(2);
    EXPECT_TRUE(post.isEnabled());
    // Once chosen, "Choose a channel" is no longer offered.
    EXPECT_EQ(items(), (QStringList{QStringLiteral("#general"), QStringLiteral("#launch")}));
    // Dropping the prompt moves "#launch" from index 2 to 1; the text shows that the choice itself
    // survived the shift.
    EXPECT_EQ(row().picker()->currentText(), QStringLiteral("#launch"));
}

TEST_F(AssetAppSendSheetDestinationsTest, WithNothingToPickSlackShowsNoRowAndNotionSaysWhy)
{
    asset.isTextDocument = false;
    open(AssetSendDestination::slack);
    // The row exists but is hidden, so row() can still be used here. Send stays off because no
    // channel can be chosen.
    EXPECT_FALSE(row().isVisibleTo(sheet));
    EXPECT_FALSE(sheet->findChild<QPushButton *>(QStringLiteral("asset-app-send-send"))->isEnabled());

    // The second half uses the same fixture for Notion, where a text document's content goes
    // along, so f1 needs both a listing and a download.
    asset.isTextDocument = true;
    listedFiles = QList<AssetFile>{file("f1")};
    downloads.insert(QStringLiteral("f1"), QByteArrayLiteral("# Plan\n"));
    // An empty list is a successful answer. The sheet has to explain it in words rather than show
    // a picker with nothing in it.
    sharedPages = NotionPageList{};
    open(AssetSendDestination::notion);
    EXPECT_TRUE(showsText(QStringLiteral("No Notion page is shared with Quorell.")));
    EXPECT_FALSE(rowShows(*row().picker()));

    // A server list cut short says so under the picker; an empty title reads "Untitled".
    sharedPages = NotionPageList{.pages = {{.id = QStringLiteral("P1"), .title = QString()},
                                     {.id = QStringLiteral("P2"), .title = QStringLiteral("  ")}},
        .more = true};
    open(AssetSendDestination::notion);
    ASSERT_TRUE(rowShows(*row().picker()));
    // Only a title with no characters becomes "Untitled"; the one made of two spaces is kept as it
    // is, since it isn't empty.
    EXPECT_EQ(items(),
        (QStringList{QStringLiteral("Choose a page"), QStringLiteral("Untitled"), QStringLiteral("  ")}));
    // The 100 belongs to the sentence and isn't a count of what arrived: two pages are listed
    // here, and the more flag alone brings the text up.
    EXPECT_TRUE(showsText(QStringLiteral("Showing the 100 most recently edited pages shared with Quorell.")));
    test::pumpEvents();
    test::grabAndSave(*sheet, QStringLiteral("AssetAppSendSheetNotionPages"));
}

// Google Slides takes the deck's slides, so the preview is their outline, not the source's JSON.
TEST_F(AssetAppSendSheetDestinationsTest, GoogleSlidesPreviewsTheDecksOutline)
{
    listedFiles = QList<AssetFile>{file("deck")};
    // One slide is enough to trace the format: position 1, title "Q3" and subtitle "Plan" become
    // "1. Q3 · Plan".
    downloads.insert(QStringLiteral("deck"),
        QByteArrayLiteral(R"({"slides": [{"layout": "title", "title": "Q3", "subtitle": "Plan"}]})"));
    AssetAppSendSheet &send = open(AssetSendDestination::googleSlides);
    // No picker row is created at all, unlike Slack without channels, where it is only hidden.
    // With nothing to choose, Send is enabled as soon as the deck has loaded.
    EXPECT_FALSE(send.findChild<AssetAppSendPickerRow *>());
    EXPECT_TRUE(showsText(QStringLiteral("1. Q3 \u00b7 Plan")));
    EXPECT_FALSE(showsText(QStringLiteral("{\"slides\"")));
    EXPECT_TRUE(showsText(QStringLiteral("A new presentation in your My Drive")));
    EXPECT_TRUE(send.findChild<QPushButton *>(QStringLiteral("asset-app-send-send"))->isEnabled());
}

} // namespace
} // namespace quorell
