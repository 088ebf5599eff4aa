// The deck export sheet in a window over its model, the real writers and the
// asset service against the fake backend, driven as a person does: the
// pickers and their footer, each format saved by the prompt into a folder,
// a panel closed without saving, a failed save, Cancel while opening, and the
// sheet's look in each phase.

#include "ui/assets/deckexport/AssetDeckExportSheet.h"

#include "api/assets/AssetsAPI.h"
#include "base/json/Document.h"
#include "services/assets/AssetLibraryService.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/assets/deckexport/DeckExportBackend.h"
#include "tests/ui/PlainAssetCardViews.h"
#include "ui/cards/AssetCardViews.h"
#include "viewmodels/assets/deckexport/AssetDeckExportSheetModel.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Keeps the folder, the fake backend and the scripted save prompt for one sheet at a time.
// openSheet may be called again in the same test, and the pointer then follows the newest sheet.
class AssetDeckExportSheetTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because it prepares the client that the library below is built on.
        APIClientFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        downloader = downloaderInto(folder.filePath(u"downloads"_qs));
        QDir(folder.path()).mkpath(u"downloads"_qs);
        library = std::make_unique<AssetLibraryService>(*client, *downloader);
        window.resize(900, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        // Deletes the sheet before releasing held requests, so late replies find no sheet to
        // update. The pointer may already be null after a close, and deleting null does nothing.
        delete sheet.data();
        for (const std::shared_ptr<fake::Gate> &gate : gates)
            gate->release(fake::Reply::json(QJsonArray()));
        pumpEvents();
    }

    // The prompt answers with the path it is given next, or with none.
    void openSheet(const QString &title = u"Q3 plan"_qs)
    {
        // Passes the backend's own record through JSON, so the asset matches what a fetch would
        // decode. Only the title is replaced afterwards.
        Asset asset = json::decode<Asset>(QJsonDocument(deck.records.value(u"deck-1"_qs)).toJson());
        asset.title = title;
        const FeatureAttempt attempt = analytics.service.startFeatureAttempt(FeatureAction::assetsExport,
            AnalyticsEntryPoint::inlineContent, std::nullopt);
        auto *model = new AssetDeckExportSheetModel(
            AssetDeckExportRequest{.asset = asset, .firebaseUserID = u"uid-1"_qs, .attempt = attempt},
            {
                .library = *library,
                .fetchAsset =
                    [this](QString assetId, CancellationToken token) {
                        return AssetsAPI::fetchAsset(std::move(assetId), *client, std::move(token));
                    },
                .analytics = analytics.service,
                .announcer = announcer,
                .render = deckExportData,
            });
        // The prompt is a function that answers before it returns. It first notes the question and
        // whether the failure message is still visible, as calling done may change what the sheet
        // shows.
        sheet = new AssetDeckExportSheet(
            model, test::plainAssetCardViews(),
            [this](QWidget &, const DeckSaveQuestion &question, std::function<void(std::optional<QString>)> done) {
                questions.append(question);
                errorShownWhenAsked = shows(AssetDeckExportSheetModel::saveFailedText);
                done(nextAnswer);
            },
            &window);
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    }

    bool readyShown()
    {
        // The format picker becomes visible once the deck has opened, so it marks the end of
        // loading. The result is false if that never happens.
        return pumpUntil([this] { return named<QComboBox>("deck-export-format")->isVisibleTo(sheet); });
    }

    // A missing widget is reported by name but does not stop the test; the caller then gets null.
    template <typename W>
    W *named(const char *name) const
    {
        W *found = sheet->findChild<W *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    bool shows(const QString &text) const
    {
        for (const QLabel *label : sheet->findChildren<QLabel *>()) {
            // Needs the whole text to match, so a shortened or combined label does not count.
            if (label->isVisibleTo(sheet) && label->text() == text)
                return true;
        }
        return false;
    }

    void pick(const char *picker, const QString &text)
    {
        auto *box = named<QComboBox>(picker);
        const int index = box->findText(text);
        // findText gives -1 for an unknown text. The assertion leaves only this helper, so the
        // calling test goes on after the failure is recorded.
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        // Setting the index from code does not emit activated, which Qt sends for a person's
        // choice, so the signal is emitted by hand.
        Q_EMIT box->activated(index);
        pumpEvents();
    }

    void pressExport()
    {
        auto *confirm = named<QPushButton>("deck-export-confirm");
        // A click on a disabled button would do nothing, and later checks would then fail for a
        // less obvious reason.
        ASSERT_TRUE(confirm->isEnabled());
        clickThroughWindow(*confirm);
        pumpEvents();
    }

    const AppTheme theme;
    QTemporaryDir folder;
    std::unique_ptr<APIDownloader> downloader;
    // Declared after the downloader it was built on, so it is destroyed first.
    std::unique_ptr<AssetLibraryService> library;
    DeckExportBackend deck{backend};
    RecordedAnalytics analytics{clock};
    RecordingAnnouncer announcer;
    QWidget window;
    QPointer<AssetDeckExportSheet> sheet;
    QList<DeckSaveQuestion> questions;
    // The path the next prompt returns; without a value it acts as a prompt closed without saving.
    // It must be set before pressExport, because the prompt answers during the click.
    std::optional<QString> nextAnswer;
    bool errorShownWhenAsked = false;
    QList<std::shared_ptr<fake::Gate>> gates;
};

TEST_F(AssetDeckExportSheetTest, EachFormatIsSavedThroughThePromptAndTheSheetCloses)
{
    struct Case
    {
        QString label;
        QString fileName;
        QString filter;
        QByteArray starts;
    };
    // The slash and the colon in the title each become a hyphen and the space stays, so Q3/Q4:
    // plan gives Q3-Q4- plan. The last field holds the first bytes of each format, which shows
    // that the real writer ran; a PowerPoint file is a zip package and starts as one.
    const QList<Case> cases{
        {u"PowerPoint"_qs, u"Q3-Q4- plan.pptx"_qs, u"PowerPoint (*.pptx)"_qs, "PK\x03\x04"},
        {u"PDF"_qs, u"Q3-Q4- plan.pdf"_qs, u"PDF (*.pdf)"_qs, "%PDF-"},
        {u"HTML"_qs, u"Q3-Q4- plan.html"_qs, u"HTML (*.html)"_qs, "<!"},
    };
    for (const Case &example : cases) {
        SCOPED_TRACE(example.label.toStdString());
        openSheet(u"Q3/Q4: plan"_qs);
        ASSERT_TRUE(readyShown());
        EXPECT_GE(sheet->width(), AssetDeckExportSheet::minimumWidth);
        EXPECT_TRUE(shows(u"6 slides"_qs));
        pick("deck-export-format", example.label);
        const bool html = example.label == u"HTML";
        // Only HTML offers templates, so the picker has to disappear for the other two formats.
        EXPECT_EQ(named<QComboBox>("deck-export-template")->isVisibleTo(sheet), html);
        // The picker stores each format's raw value as item data. Turning it back into a format
        // gives the description that should be on show.
        EXPECT_TRUE(
            shows(description(*deckExportFormat(named<QComboBox>("deck-export-format")->currentData().toString()))));
        test::grabAndSave(*sheet, u"AssetDeckExportSheet-ready-"_qs + example.label);

        nextAnswer = folder.filePath(example.fileName);
        pressExport();
        ASSERT_FALSE(questions.isEmpty());
        EXPECT_EQ(questions.last().defaultFileName, example.fileName);
        EXPECT_EQ(questions.last().nameFilter, example.filter);
        QFile saved(*nextAnswer);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_TRUE(saved.readAll().startsWith(example.starts));
        // The sheet may have been deleted or only hidden, and the next round opens a new one
        // either way.
        EXPECT_TRUE(pumpUntil([this] { return !sheet || !sheet->isVisible(); })) << "a saved file closes the sheet";
    }
    // One success for each of the three rounds, since all of them record into the same analytics.
    EXPECT_EQ(analytics.outcomes(), (QStringList{u"success"_qs, u"success"_qs, u"success"_qs}));
}

TEST_F(AssetDeckExportSheetTest, ThePanelClosedWithoutSavingKeepsTheSheetAndAFailedSaveShowsWhy)
{
    openSheet();
    ASSERT_TRUE(readyShown());
    pick("deck-export-format", u"HTML"_qs);
    pick("deck-export-template", u"Dark"_qs);

    nextAnswer = std::nullopt;
    pressExport();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(named<QPushButton>("deck-export-confirm")->isEnabled());
    // Closing the prompt does not end the attempt, so nothing is recorded yet and Export stays
    // available.
    EXPECT_TRUE(analytics.outcomes().isEmpty());

    // The folder in this path does not exist, which makes the write fail after the prompt has
    // answered.
    nextAnswer = folder.filePath(u"no/such/folder/Q3 plan.html"_qs);
    pressExport();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(shows(AssetDeckExportSheetModel::saveFailedText));
    EXPECT_EQ(announcer.texts(), QStringList{AssetDeckExportSheetModel::saveFailedText});
    EXPECT_EQ(named<QComboBox>("deck-export-template")->currentText(), u"Dark"_qs) << "the choices stay";
    test::grabAndSave(*sheet, u"AssetDeckExportSheet-save-failed"_qs);

    // Going to PDF hides the template picker. Coming back must show Dark again and not the
    // default.
    pick("deck-export-format", u"PDF"_qs);
    pick("deck-export-format", u"HTML"_qs);
    EXPECT_EQ(named<QComboBox>("deck-export-template")->currentText(), u"Dark"_qs) << "the template survives";
    nextAnswer = folder.filePath(u"Q3 plan.html"_qs);
    pressExport();
    EXPECT_FALSE(errorShownWhenAsked) << "the message goes before the panel opens again";
    EXPECT_TRUE(QFile::exists(*nextAnswer));
    // Three presses give two outcomes: the dismissed prompt left none, then came the failure and
    // the success.
    EXPECT_EQ(analytics.outcomes(), (QStringList{u"failure"_qs, u"success"_qs}));
}

TEST_F(AssetDeckExportSheetTest, CancelWhileOpeningClosesTheSheetAndExportIsNeverOn)
{
    // Holding the file listing keeps the sheet in its opening phase. The gate goes into the list
    // so that TearDown releases it.
    const std::shared_ptr<fake::Gate> held = backend.on("GET", "/api/v1/assets/{id}/files").hold();
    gates.append(held);
    openSheet();
    // Waits until the request has reached the backend, so Cancel interrupts a load that is really
    // running.
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    EXPECT_TRUE(shows(AssetDeckExportSheetModel::openingText));
    EXPECT_FALSE(named<QPushButton>("deck-export-confirm")->isEnabled());
    test::grabAndSave(*sheet, u"AssetDeckExportSheet-opening"_qs);
    // Copies the handle before the click, because the sheet and its model may be gone afterwards,
    // and the copy can still tell that the load was cancelled.
    const TaskHandle load = *sheet->model().loadTask();
    clickThroughWindow(*named<QPushButton>("deck-export-cancel"));
    pumpEvents();
    EXPECT_TRUE(!sheet || !sheet->isVisible());
    EXPECT_TRUE(load.isCancelled());
    // Cancelling is the person's own choice, so it must not be announced as a failure.
    EXPECT_TRUE(announcer.texts().isEmpty());
}

TEST_F(AssetDeckExportSheetTest, AFailedOpenShowsItsMessageWhole)
{
    // Replaces the record of img-1 with one from thread t-2 before the sheet opens, so the load
    // meets an image from outside the deck's thread.
    deck.records.insert(u"img-1"_qs, DeckExportBackend::asset(u"img-1"_qs, u"image"_qs, u"t-2"_qs));
    openSheet();
    const QString message =
        u"The image on slide 2 isn't an image asset in this deck's thread, so the deck can't be exported with it."_qs;
    ASSERT_TRUE(pumpUntil([&] { return named<QWidget>("deck-export-error")->isVisibleTo(sheet); }));
    EXPECT_TRUE(shows(message));
    EXPECT_FALSE(named<QPushButton>("deck-export-confirm")->isEnabled());
    const QImage image = test::grabAndSave(*sheet, u"AssetDeckExportSheet-failed"_qs);
    EXPECT_FALSE(image.isNull());
}

} // namespace
