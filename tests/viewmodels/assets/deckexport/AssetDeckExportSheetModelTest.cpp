// The deck export sheet's logic over the real asset service and client
// against the fake backend: the deck and its pictures loaded once each, every
// way the load fails in the person's words, the account and close fences, and
// each save's outcome with its analytics attempt.

#include "viewmodels/assets/deckexport/AssetDeckExportSheetModel.h"

#include "api/assets/AssetsAPI.h"
#include "base/json/Document.h"
#include "services/assets/AssetLibraryService.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/viewmodels/assets/deckexport/DeckExportBackend.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

using DeckExportModel = AssetDeckExportSheetModel;

// Every test drives the real library service and client, with answers from the fake backend and
// the clock of the base fixture. make() builds a sheet model that hasn't been shown, and loaded()
// also shows it and waits. Both replace the fixture's one model, so a reference kept from an
// earlier call dangles after the next.
class AssetDeckExportSheetModelTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because the client dereferenced below comes from it.
        APIClientFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        downloader = downloaderInto(folder.path());
        library = std::make_unique<AssetLibraryService>(*client, *downloader);
    }

    void TearDown() override
    {
        // The model goes before the gates open, so a late reply finds no sheet to change. The pump
        // at the end lets the released requests finish while the service and client still exist.
        model.reset();
        for (const std::shared_ptr<fake::Gate> &gate : gates)
            gate->release(fake::Reply::json(QJsonArray()));
        pumpEvents();
    }

    DeckExportModel &make(const QString &title = u"Q3 plan"_qs)
    {
        // The asset is decoded from the backend's record at this moment, so a test that changes
        // deck-1 must do so before calling make(). The title is the exception: the argument
        // overwrites it.
        Asset asset = json::decode<Asset>(QJsonDocument(deck.records.value(u"deck-1"_qs)).toJson());
        asset.title = title;
        // Each model gets an attempt of its own, which is why a test that builds two and saves
        // from both sees two outcomes.
        const FeatureAttempt attempt = analytics.service.startFeatureAttempt(FeatureAction::assetsExport,
            AnalyticsEntryPoint::inlineContent, std::nullopt);
        model = std::make_unique<DeckExportModel>(
            AssetDeckExportRequest{.asset = asset, .firebaseUserID = u"uid-1"_qs, .attempt = attempt},
            DeckExportModel::Dependencies{
                .library = *library,
                .fetchAsset =
                    [this](QString assetId, CancellationToken token) {
                        return AssetsAPI::fetchAsset(std::move(assetId), *client, std::move(token));
                    },
                .analytics = analytics.service,
                .announcer = announcer,
                .render =
                    [this](DeckExportFormat format, DeckHTMLTemplate style, const Deck &shown,
                        const QString &shownTitle, const DeckImages &images) {
                        // The flag is read when the model renders, not when it is built, so a test
                        // can load normally and then make the writer fail.
                        return writersFail ? std::nullopt : deckExportData(format, style, shown, shownTitle, images);
                    },
            });
        // The counter belongs to the fixture and runs on from one model to the next. A test that
        // loops has to reset it itself.
        QObject::connect(model.get(), &DeckExportModel::closeRequested, [this] { ++closeRequests; });
        return *model;
    }

    // Shows the sheet and waits for its load to end.
    DeckExportModel &loaded(const QString &title = u"Q3 plan"_qs)
    {
        make(title).appear();
        // A finished task says that the load ended, not that it succeeded; the phase tells which.
        // The check is an EXPECT because ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(pumpUntil([this] { return model->loadTask() && model->loadTask()->isFinished(); }));
        return *model;
    }

    qsizetype requestsTo(QByteArrayView method, QByteArrayView path) const
    {
        return backend.requests(method, path).size();
    }

    QTemporaryDir folder;
    std::unique_ptr<APIDownloader> downloader;
    std::unique_ptr<AssetLibraryService> library;
    DeckExportBackend deck{backend};
    RecordedAnalytics analytics{clock};
    RecordingAnnouncer announcer;
    bool writersFail = false;
    int closeRequests = 0;
    // Gates a test leaves closed. TearDown answers them with an empty list so that no request
    // stays waiting.
    QList<std::shared_ptr<fake::Gate>> gates;
    // Declared last and so destroyed first, since the model is built over the library, analytics
    // and announcer above it.
    std::unique_ptr<DeckExportModel> model;
};

TEST_F(AssetDeckExportSheetModelTest, OpensTheLaterSourceWithEveryLayoutAndFetchesAPictureShownTwiceOnce)
{
    // This model is never shown. loaded() below builds a second one, and the request counts
    // further down are those of its load.
    EXPECT_FALSE(make().canExport()) << "not while opening";
    loaded();
    const auto *ready = std::get_if<DeckExportModel::Ready>(&model->phase());
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->deck.slides.size(), 6);
    EXPECT_EQ(model->slideCountText(), u"6 slides"_qs);
    // Pictures are keyed by the asset's id, not by the id of the file their bytes came from.
    ASSERT_TRUE(ready->images.contains(u"img-1"_qs));
    EXPECT_EQ(ready->images.value(u"img-1"_qs).width, 6);
    EXPECT_EQ(ready->images.value(u"img-1"_qs).height, 4);
    EXPECT_TRUE(ready->images.value(u"img-1"_qs).png.startsWith("\x89PNG"));
    EXPECT_TRUE(model->canExport());
    EXPECT_EQ(requestsTo("GET", "/api/v1/assets/img-1"), 1);
    EXPECT_EQ(requestsTo("GET", "/api/v1/assets/img-1/files"), 1);
    const QList<fake::Request> downloads = backend.requests("GET", "/api/v1/assets/deck-1/download");
    ASSERT_EQ(downloads.size(), 1);
    // The query names the chosen file, so this checks which source was opened and not just that
    // one download ran.
    EXPECT_TRUE(downloads[0].query().contains("file_id=deck-source"));
    EXPECT_TRUE(announcer.texts().isEmpty());
}

TEST_F(AssetDeckExportSheetModelTest, ADeckOfOneSlideSaysSo)
{
    // Replaces the seeded deck body, which has to happen before loaded() fetches it.
    deck.bodies.insert(u"deck-source"_qs,
        DeckExportBackend::deckSource(QJsonArray{QJsonObject{{u"layout"_qs, u"title"_qs}, {u"title"_qs, u"Only"_qs}}}));
    loaded();
    EXPECT_EQ(model->slideCountText(), u"1 slide"_qs);
}

TEST_F(AssetDeckExportSheetModelTest, EachFailedLoadShowsAndSpeaksItsSentenceAndLeavesExportOff)
{
    const QString notADeck = u"This asset's source isn't a deck."_qs;
    const QString notInThread =
        u"The image on slide 2 isn't an image asset in this deck's thread, so the deck can't be exported with it."_qs;
    const QString imageFallback = u"Couldn't open the image on slide 2."_qs;
    struct Case
    {
        const char *name;
        // Runs on a freshly seeded backend, so each case breaks one thing and the rest of the deck
        // stays good.
        std::function<void(DeckExportBackend &)> arrange;
        QString shown;
    };
    const QList<Case> cases{
        {"no source file",
            [](DeckExportBackend &d) {
                // The list isn't empty here: it holds a preview, which doesn't count as a source.
                d.files.insert(u"deck-1"_qs, QJsonArray{DeckExportBackend::file(u"deck-1"_qs, u"p"_qs, u"preview"_qs)});
            },
            notADeck},
        {"not deck JSON", [](DeckExportBackend &d) { d.bodies.insert(u"deck-source"_qs, "{\"slides\": 3}"); },
            notADeck},
        {"no slides",
            [](DeckExportBackend &d) { d.bodies.insert(u"deck-source"_qs, DeckExportBackend::deckSource({})); },
            notADeck},
        {"an unknown layout",
            [](DeckExportBackend &d) {
                QJsonArray slides = DeckExportBackend::everyLayout();
                // Slides are counted from one in the sentences. Inserting at index 2 makes this
                // the third slide, hence "Slide 3" in the expected text.
                slides.insert(2, QJsonObject{{u"layout"_qs, u"timeline"_qs}, {u"title"_qs, u"When"_qs}});
                d.bodies.insert(u"deck-source"_qs, DeckExportBackend::deckSource(slides));
            },
            u"Slide 3 isn't on a layout this version knows."_qs},
        {"the file list fails", [](DeckExportBackend &d) { d.failingLists.append(u"deck-1"_qs); },
            DeckExportModel::loadFailedText},
        {"the deck file is gone", [](DeckExportBackend &d) { d.bodies.remove(u"deck-source"_qs); },
            DeckExportModel::loadFailedText},
        {"a picture of another thread",
            [](DeckExportBackend &d) {
                d.records.insert(u"img-1"_qs, DeckExportBackend::asset(u"img-1"_qs, u"image"_qs, u"t-2"_qs));
            },
            notInThread},
        {"a picture outside any thread",
            [](DeckExportBackend &d) {
                d.records.insert(u"img-1"_qs, DeckExportBackend::asset(u"img-1"_qs, u"image"_qs, std::nullopt));
            },
            notInThread},
        {"an asset that is no image",
            [](DeckExportBackend &d) {
                // The thread is t-1 here, unlike the t-2 case above, so it is the kind "report"
                // that gets the picture refused.
                d.records.insert(u"img-1"_qs, DeckExportBackend::asset(u"img-1"_qs, u"report"_qs, u"t-1"_qs));
            },
            notInThread},
        {"a picture that can't be fetched", [](DeckExportBackend &d) { d.records.remove(u"img-1"_qs); }, imageFallback},
        {"a picture without files", [](DeckExportBackend &d) { d.files.insert(u"img-1"_qs, QJsonArray()); },
            imageFallback},
        {"a picture whose list fails", [](DeckExportBackend &d) { d.failingLists.append(u"img-1"_qs); }, imageFallback},
        {"bytes that are no picture", [](DeckExportBackend &d) { d.bodies.insert(u"img-source"_qs, "not a png"); },
            imageFallback},
    };
    for (const Case &example : cases) {
        SCOPED_TRACE(example.name);
        // Seeding again undoes what the previous case changed; otherwise the faults would pile up
        // and an earlier one could decide the sentence.
        deck.seed();
        example.arrange(deck);
        // A fresh recorder per case, so the exact comparison below also proves that the sentence
        // is spoken once.
        announcer = RecordingAnnouncer();
        loaded();
        EXPECT_EQ(model->phase(), DeckExportModel::Phase(DeckExportModel::Failed{.message = example.shown}));
        EXPECT_EQ(announcer.texts(), QStringList{example.shown});
        EXPECT_FALSE(model->canExport());
        // The outcomes are not cleared between cases, so one reported by any earlier case would
        // show here too.
        EXPECT_TRUE(analytics.outcomes().isEmpty()) << "a failed load reports nothing";
    }
}

TEST_F(AssetDeckExportSheetModelTest, ADeckAndPictureOutsideAnyThreadBelongTogether)
{
    // Two missing threads count as the same thread. A picture without one is refused above only
    // because the deck there has one.
    deck.records.insert(u"deck-1"_qs, DeckExportBackend::asset(u"deck-1"_qs, u"deck"_qs, std::nullopt));
    deck.records.insert(u"img-1"_qs, DeckExportBackend::asset(u"img-1"_qs, u"image"_qs, std::nullopt));
    loaded();
    EXPECT_TRUE(std::holds_alternative<DeckExportModel::Ready>(model->phase()));
}

TEST_F(AssetDeckExportSheetModelTest, AListingAnsweredAfterTheSheetWentWithItsContentFetchesNothingMore)
{
    const std::shared_ptr<fake::Gate> held = backend.on("GET", "/api/v1/assets/{id}/files").hold();
    make().appear();
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    // The handle is copied out because the model is destroyed before the task is awaited.
    const TaskHandle loading = *model->loadTask();
    // The total already includes the held listing, so any further request of any kind would raise
    // it.
    const qsizetype requests = backend.requests().size();

    model.reset();
    // The answer is the deck's real file list, one the load could go on from if the sheet were
    // still there.
    held->release(fake::Reply::json(deck.files.value(u"deck-1"_qs)));
    runTask(loading.finished());
    pumpEvents();
    EXPECT_EQ(backend.requests().size(), requests) << "neither the deck nor a picture is downloaded";
    EXPECT_TRUE(announcer.texts().isEmpty());
}

TEST_F(AssetDeckExportSheetModelTest, HidingWhileOpeningStopsTheLoadAndSetsNothingUntilShownAgain)
{
    const std::shared_ptr<fake::Gate> held = backend.on("GET", "/api/v1/assets/{id}/files").hold();
    gates.append(held);
    make().appear();
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    model->disappear();
    // The gate is still closed, so the task ends by being stopped and not by getting its answer.
    ASSERT_TRUE(pumpUntil([this] { return model->loadTask()->isFinished(); }));
    // Stopping is not a failure: the phase stays at Loading, with no message shown or spoken.
    EXPECT_EQ(model->phase(), DeckExportModel::Phase(DeckExportModel::Loading{}));
    EXPECT_TRUE(announcer.texts().isEmpty());
    EXPECT_EQ(requestsTo("GET", "/api/v1/assets/deck-1/download"), 0);

    // Shown again, it opens the deck anew.
    model->appear();
    EXPECT_TRUE(pumpUntil([this] { return std::holds_alternative<DeckExportModel::Ready>(model->phase()); }));
}

TEST_F(AssetDeckExportSheetModelTest, ProposesTheTitleAsAFileNameOfTheFormat)
{
    struct Case
    {
        QString title;
        DeckExportFormat format;
        QString name;
    };
    // The slash and the colon each become a hyphen, so "Q3/Q4: plan" gives "Q3-Q4- plan", and a
    // title of nothing but spaces falls back to "Deck". The name needs no loaded deck, so the
    // sheet is never shown.
    for (const Case &example : {Case{u"Q3/Q4: plan"_qs, DeckExportFormat::powerPoint, u"Q3-Q4- plan.pptx"_qs},
             Case{u"   "_qs, DeckExportFormat::pdf, u"Deck.pdf"_qs},
             Case{u"Road map"_qs, DeckExportFormat::html, u"Road map.html"_qs}}) {
        make(example.title).chooseFormat(example.format);
        EXPECT_EQ(model->defaultFileName(), example.name);
    }
}

TEST_F(AssetDeckExportSheetModelTest, SavesEachFormatWholeReportsTheSuccessAndCloses)
{
    struct Case
    {
        DeckExportFormat format;
        QByteArray starts;
    };
    // A PowerPoint file is a zip archive and starts with the zip signature; the page starts with
    // its doctype.
    for (const Case &example : {Case{DeckExportFormat::powerPoint, "PK\x03\x04"}, Case{DeckExportFormat::html, "<!"}}) {
        loaded().chooseFormat(example.format);
        closeRequests = 0;
        model->startExport();
        // The document is there as soon as startExport() returns, with no events pumped. It stands
        // for the open save panel and is dropped once the save or the cancel is done.
        ASSERT_TRUE(model->exportDocument());
        EXPECT_FALSE(model->canExport()) << "the save panel is up";
        const QString path = folder.filePath(model->defaultFileName());
        model->saveTo(path);
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        EXPECT_TRUE(bytes.startsWith(example.starts));
        EXPECT_EQ(closeRequests, 1);
        EXPECT_FALSE(model->exportDocument());
    }
    EXPECT_EQ(analytics.outcomes(), (QStringList{u"success"_qs, u"success"_qs}));
}

TEST_F(AssetDeckExportSheetModelTest, APanelClosedWithoutSavingReportsNothingAndExportsAgain)
{
    loaded().startExport();
    // Cancelling is neither success nor failure, so no outcome is recorded and the sheet stays
    // open.
    model->cancelSave();
    EXPECT_FALSE(model->exportDocument());
    EXPECT_TRUE(model->canExport());
    EXPECT_EQ(closeRequests, 0);
    EXPECT_TRUE(analytics.outcomes().isEmpty());
}

TEST_F(AssetDeckExportSheetModelTest, AFailedSaveStaysWithItsMessageUntilTheNextExport)
{
    loaded().chooseFormat(DeckExportFormat::html);
    model->chooseTemplate(DeckHTMLTemplate::dark);
    model->startExport();
    // The parent folders don't exist and saving doesn't create them, so the write fails.
    model->saveTo(folder.filePath(u"missing/folder/deck.html"_qs));
    EXPECT_EQ(model->writeError(), DeckExportModel::saveFailedText);
    EXPECT_EQ(announcer.texts(), QStringList{DeckExportModel::saveFailedText});
    EXPECT_EQ(analytics.outcomes(), QStringList{u"failure"_qs});
    EXPECT_EQ(closeRequests, 0);
    // After a failure the deck stays loaded and the chosen format and template are kept, so a
    // retry needs no new choices.
    EXPECT_TRUE(model->canExport());
    EXPECT_EQ(model->format(), DeckExportFormat::html);
    EXPECT_EQ(model->htmlTemplate(), DeckHTMLTemplate::dark);

    model->startExport();
    EXPECT_EQ(model->writeError(), std::nullopt) << "cleared before the panel opens again";
    ASSERT_TRUE(model->exportDocument());
    model->saveTo(folder.filePath(u"deck.html"_qs));
    EXPECT_EQ(analytics.outcomes(), (QStringList{u"failure"_qs, u"success"_qs})) << "a retry is an attempt of its own";
}

TEST_F(AssetDeckExportSheetModelTest, AWriterThatGivesNoBytesIsAFailedSaveAndWritesNothing)
{
    loaded().chooseFormat(DeckExportFormat::pdf);
    writersFail = true;
    model->startExport();
    // The failure comes from startExport() itself; saveTo() is never reached.
    EXPECT_FALSE(model->exportDocument()) << "no panel for a file that does not exist";
    EXPECT_EQ(model->writeError(), DeckExportModel::saveFailedText);
    EXPECT_EQ(announcer.texts(), QStringList{DeckExportModel::saveFailedText});
    EXPECT_EQ(analytics.outcomes(), QStringList{u"failure"_qs});
    EXPECT_EQ(closeRequests, 0);
    // The downloader was given this same folder, so the check also shows that loading left no file
    // in it.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
