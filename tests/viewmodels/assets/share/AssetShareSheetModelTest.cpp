// The share sheet's logic over the coordinator's live bindings against the
// fake backend: which files it offers and when "Create Link" is on, the locks
// while and after a create, each outcome with its analytics attempt and its
// announcement, a sheet gone before the link came, and the link copied once
// shown and kept out of the log, analytics and announcements.

#include "viewmodels/assets/share/AssetShareSheetModel.h"

#include "base/notify/NotificationBus.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/Async.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RecordingClipboard.h"
#include "tests/viewmodels/assets/share/AssetShareBackend.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

using ShareModel = AssetShareSheetModel;

// Runs the real coordinator against the fake backend. Its work ends at its own time, so tests wait
// with pumpUntil for a phase or an outcome instead of pumping once. The coordinator is kept beside
// the model because its phase is still needed once the sheet is gone.
class AssetShareSheetModelTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        // Three files are listed, but the thumbnail is never offered, so tests count two: the PDF
        // and the PNG.
        share.files =
            QJsonArray{AssetShareBackend::file(u"f-pdf"_qs, u"plan.pdf"_qs, u"application/pdf"_qs, u"source"_qs),
                AssetShareBackend::file(u"f-png"_qs, u"board.png"_qs, u"image/png"_qs, u"preview"_qs),
                AssetShareBackend::file(u"f-thumb"_qs, u"thumb.png"_qs, u"image/png"_qs, u"thumbnail"_qs)};
    }

    void TearDown() override
    {
        // The model goes first. A request still held then gets a 503 so that its task can end, and
        // the coordinator is dropped once this fixture is its last owner. Without the wait a task
        // could still run while the client, the bus and the clock go away.
        model.reset();
        for (const std::shared_ptr<fake::Gate> &gate : gates)
            gate->release(fake::Reply::json(QJsonObject(), 503));
        pumpUntil([this] { return !coordinator || coordinator.use_count() == 1; });
        coordinator.reset();
        pumpEvents();
    }

    // Builds a new coordinator and model over the current files, without loading anything. When
    // called again in one test, the old model holds its own coordinator until the new model takes
    // its place.
    ShareModel &make()
    {
        Asset asset;
        asset.id = u"asset-1"_qs;
        asset.title = u"Launch plan"_qs;
        asset.type = AssetType{u"design_mockup"_qs};
        asset.status = AssetStatus::approved;
        attempt = analytics.service.startFeatureAttempt(FeatureAction::assetsSendTo, AnalyticsEntryPoint::inlineContent,
            std::nullopt);
        coordinator = std::make_shared<AssetShareCoordinator>(asset, u"uid-1"_qs,
            AssetShareCoordinator::live(*client, bus, clock));
        model = std::make_unique<ShareModel>(
            AssetShareSheetRequest{.asset = asset, .firebaseUserID = u"uid-1"_qs, .attempt = attempt}, coordinator,
            ShareModel::Services{.analytics = analytics.service, .announcer = announcer, .clipboard = clipboard});
        return *model;
    }

    // Shown, with its files listed.
    ShareModel &ready()
    {
        make().appear();
        // Waits for the end of loading and not for success, so a test can also use this to reach a
        // failed load.
        EXPECT_TRUE(pumpUntil([this] { return !std::holds_alternative<sharephase::Loading>(coordinator->phase()); }));
        return *model;
    }

    // Waits until the coordinator is in the named phase. The result must be checked: false means
    // the phase did not come in time, and reading it with std::get would throw.
    template <typename Case>
    bool reaches() const
    {
        return pumpUntil([this] { return std::holds_alternative<Case>(coordinator->phase()); });
    }

    // Finds a file among those offered. An unknown id fails the test and returns the first file,
    // as a reference has to name something, so the list must not be empty.
    const AssetFile &listed(const QString &id) const
    {
        for (const AssetFile &file : coordinator->files()) {
            if (file.id == id)
                return file;
        }
        ADD_FAILURE() << id.toStdString();
        return coordinator->files().first();
    }

    NotificationBus bus;
    AssetShareBackend share{backend};
    // Uses the clock of the base fixture, which is also the coordinator's, so both read the same
    // time.
    RecordedAnalytics analytics{clock};
    RecordingAnnouncer announcer;
    RecordingClipboard clipboard;
    FeatureAttempt attempt;
    // Every gate a test holds is added here, so that TearDown can let go of a request the test
    // never answered.
    QList<std::shared_ptr<fake::Gate>> gates;
    std::shared_ptr<AssetShareCoordinator> coordinator;
    std::unique_ptr<ShareModel> model;
};

TEST_F(AssetShareSheetModelTest, WhatTheFilesOfferDecidesWhetherALinkCanBeMade)
{
    struct Case
    {
        const char *name;
        QJsonArray files;
        qsizetype offered;
        qsizetype large;
        bool canCreate;
    };
    // One more than the 20 a link can hold.
    QJsonArray many;
    for (int i = 0; i < 21; ++i)
        many.append(AssetShareBackend::file(QStringLiteral("f-%1").arg(i), QStringLiteral("page-%1.md").arg(i),
            u"text/markdown"_qs, u"source"_qs));
    // The second row shows that large files are counted apart and are not offered. The third shows
    // that too many files are all chosen at first, and that it is then up to the person to turn
    // some off.
    const QList<Case> cases{
        {"only thumbnails", {AssetShareBackend::file(u"t"_qs, u"t.png"_qs, u"image/png"_qs, u"thumbnail"_qs)}, 0, 0,
            false},
        {"only large files",
            {AssetShareBackend::largeFile(u"l-1"_qs, u"a.mp4"_qs),
                AssetShareBackend::largeFile(u"l-2"_qs, u"b.mp4"_qs)},
            0, 2, false},
        {"twenty-one files", many, 21, 0, false},
        {"a PDF and a PNG", share.files, 2, 0, true},
    };
    for (const Case &example : cases) {
        SCOPED_TRACE(example.name);
        // Has to come before ready(), which lists the files as they are at that moment.
        share.files = example.files;
        ready();
        EXPECT_TRUE(std::holds_alternative<sharephase::Ready>(coordinator->phase()));
        EXPECT_EQ(coordinator->files().size(), example.offered);
        EXPECT_EQ(coordinator->largeFiles().size(), example.large);
        EXPECT_EQ(coordinator->selectedFileIds().size(), example.offered) << "every file a link can hold is chosen";
        EXPECT_EQ(coordinator->canCreate(), example.canCreate);
    }
    EXPECT_TRUE(announcer.texts().isEmpty()) << "the values a sheet starts with are not spoken";
}

TEST_F(AssetShareSheetModelTest, TheFileLimitAndTheDownloadWarningFollowTheChoices)
{
    // 20 is still allowed and 21 is not, so the limit belongs to the allowed side.
    EXPECT_EQ(ShareModel::filesFooterText(20), ShareModel::filesFooter);
    EXPECT_FALSE(ShareModel::isOverFileLimit(20));
    EXPECT_EQ(ShareModel::filesFooterText(21), u"A link can hold up to 20 files. Turn some off."_qs);
    EXPECT_TRUE(ShareModel::isOverFileLimit(21));

    ready();
    EXPECT_EQ(ShareModel::noPreviewWarning(coordinator->filesNeedingDownload()), std::nullopt) << "downloads allowed";
    model->setAllowDownload(false);
    // With downloads off, just plan.pdf is named: board.png is an image, which the link can
    // preview.
    EXPECT_EQ(ShareModel::noPreviewWarning(coordinator->filesNeedingDownload()),
        u"With downloads off, recipients can't open plan.pdf: the link previews only images and text."_qs);
    model->setIncluded(listed(u"f-pdf"_qs), false);
    model->setIncluded(listed(u"f-png"_qs), false);
    EXPECT_FALSE(coordinator->canCreate()) << "nothing chosen";
    // No file chosen is not over the limit, so the footer stays the ordinary one and the disabled
    // button is the only sign.
    EXPECT_EQ(ShareModel::filesFooterText(coordinator->selectedFileIds().size()), ShareModel::filesFooter);
}

TEST_F(AssetShareSheetModelTest, ACreatedLinkIsReportedSpokenAndCopiedButNeverLoggedReportedOrSpoken)
{
    // Made first, so that the log of the whole course is searched at the end.
    LogCapture log;
    ready();
    // The gate has to be in place before create(), so that the creating phase lasts long enough to
    // be looked at.
    const std::shared_ptr<fake::Gate> held = share.creates.hold();
    gates.append(held);
    model->create();
    EXPECT_TRUE(model->isCreating());
    EXPECT_TRUE(model->areChoicesLocked());
    EXPECT_FALSE(model->canDismissInteractively());
    // Both setters are called past the locked controls. They must change nothing, because the
    // request may already carry the choices; two files and seven days are the starting values.
    model->setIncluded(listed(u"f-png"_qs), false);
    model->setExpiry(AssetShareExpiry::oneDay);
    EXPECT_EQ(coordinator->selectedFileIds().size(), 2) << "locked while creating";
    EXPECT_EQ(coordinator->expiry(), AssetShareExpiry::sevenDays);

    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    // The draft is made from the very request that was held, so its slots match the files and
    // sizes offered.
    held->release(AssetShareBackend::draftFor(held->request()));
    ASSERT_TRUE(reaches<sharephase::Created>());
    // Fully encoded, to compare the link with the clipboard character by character.
    const QString link = std::get<sharephase::Created>(coordinator->phase()).link.toString(QUrl::FullyEncoded);
    EXPECT_TRUE(link.startsWith(QString::fromLatin1(AssetShareBackend::viewerUrl) + u'#')) << "the key in the fragment";
    EXPECT_FALSE(model->canDismissInteractively()) << "only Done closes it now";
    EXPECT_EQ(announcer.texts(), QStringList{ShareModel::createdAnnouncement});
    // The phase changes before the analytics event has to be there, so this waits for it.
    ASSERT_TRUE(pumpUntil([this] { return analytics.outcomes() == QStringList{u"success"_qs}; }));

    EXPECT_FALSE(model->isCopied());
    model->copyLink();
    // A second copy is a full copy again: the clipboard is cleared and written twice and the
    // announcement is repeated, so a person who hears nothing new is not left in doubt.
    model->copyLink();
    EXPECT_TRUE(model->isCopied());
    EXPECT_EQ(clipboard.text(), link);
    EXPECT_EQ(clipboard.clears(), 2);
    EXPECT_EQ(clipboard.writes(), (QList<RecordingClipboard::Write>{{link, true}, {link, true}}));
    EXPECT_EQ(announcer.texts(),
        (QStringList{ShareModel::createdAnnouncement, ShareModel::copiedAnnouncement, ShareModel::copiedAnnouncement}));

    // The part after '#' is the secret of the link. The log is searched for it, while the
    // analytics values are searched for the viewer's host, which would show up with any part of
    // the address.
    const QString fragment = link.mid(link.indexOf(u'#') + 1);
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(fragment)) << line.toStdString();
    for (const RecordingAnalyticsClient::Event &event : analytics.client.events()) {
        for (auto parameter = event.parameters.cbegin(); parameter != event.parameters.cend(); ++parameter)
            EXPECT_FALSE(parameter.value().toPlainText().contains(u"viewer.example"_qs)) << event.name.toStdString();
    }
}

TEST_F(AssetShareSheetModelTest, AClipboardThatRefusesTheLinkIsNotReportedAsCopied)
{
    ready().create();
    ASSERT_TRUE(reaches<sharephase::Created>());
    // Set after the link exists, so the refusal concerns the copy and not the create.
    clipboard.setRefuses(true);
    model->copyLink();
    EXPECT_FALSE(model->isCopied());
    // The announcement of the created link stays the only one: neither the flag nor the voice may
    // claim a copy that was not made.
    EXPECT_EQ(announcer.texts(), QStringList{ShareModel::createdAnnouncement});
}

TEST_F(AssetShareSheetModelTest, AFailureAfterTheRequestWentKeepsTheChoicesLockedAndRetriesThem)
{
    // Holds for the first create alone; the retry gets the standing answer with a draft.
    share.creates.once(fake::Reply::json(QJsonObject{{u"detail"_qs, u"slow down"_qs}}, 429));
    ready();
    // Chosen before the create, so the value in both requests differs from the default and can be
    // told apart from it.
    model->setAllowDownload(false);
    model->create();
    ASSERT_TRUE(reaches<sharephase::Failed>());
    const QString message = u"You've made a lot of links recently. Try again later."_qs;
    EXPECT_EQ(coordinator->phase(), AssetShareCoordinator::Phase(sharephase::Failed{message}));
    EXPECT_EQ(announcer.texts(), QStringList{message});
    ASSERT_TRUE(pumpUntil([this] { return analytics.outcomes() == QStringList{u"failure"_qs}; }));
    EXPECT_EQ(analytics.client.last(u"action_result"_qs)[u"failure_category"_qs].toPlainText(), u"unknown"_qs);
    // The request may have been taken although it was refused, so the choices stay as they were
    // sent. Closing the sheet is allowed again, unlike after a created link.
    EXPECT_TRUE(model->areChoicesLocked());
    EXPECT_TRUE(model->canDismissInteractively()) << "Cancel closes a failed sheet";
    model->setAllowDownload(true);
    EXPECT_FALSE(coordinator->allowDownload()) << "a retry sends what went out";
    EXPECT_TRUE(coordinator->canCreate());

    model->create();
    ASSERT_TRUE(reaches<sharephase::Created>());
    const QList<fake::Request> creates = backend.requests("POST", "/api/v1/assets/asset-1/external-shares");
    ASSERT_EQ(creates.size(), 2);
    // The whole body is compared, so a retry that offered other files, sizes or options would fail
    // here.
    EXPECT_EQ(creates[1].body, creates[0].body);
    // The fallback is true, so a request without the field would fail the test as well.
    EXPECT_EQ(creates[1].json()[u"allow_download"_qs].toBool(true), false);
    ASSERT_TRUE(pumpUntil([this] { return analytics.outcomes().size() == 2; }));
    EXPECT_EQ(analytics.outcomes(), (QStringList{u"failure"_qs, u"success"_qs}));
}

TEST_F(AssetShareSheetModelTest, ALinkThatComesAfterTheSheetWentChangesNothingAndReportsNothing)
{
    ready();
    const std::shared_ptr<fake::Gate> held = share.creates.hold();
    gates.append(held);
    model->create();
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    // The sheet goes while the create is held on the server, and the draft comes back afterwards.
    model->disappear();
    held->release(AssetShareBackend::draftFor(held->request()));
    // The create task lets go of the coordinator once its run ended.
    ASSERT_TRUE(pumpUntil([this] { return coordinator.use_count() == 2; }));
    // The run stops before activation, so no link goes live that nobody would see.
    EXPECT_TRUE(backend.requests("POST", "/api/v1/external-shares/SHARE-7F3A/activate").isEmpty());
    // The phase stays where it was when the sheet went, and the analytics attempt is left without
    // a result.
    EXPECT_TRUE(std::holds_alternative<sharephase::Creating>(coordinator->phase()));
    EXPECT_EQ(announcer.texts(), QStringList());
    EXPECT_TRUE(analytics.outcomes().isEmpty());
    EXPECT_TRUE(analytics.client.named(u"action_result"_qs).isEmpty());
}

TEST_F(AssetShareSheetModelTest, AFileListThatFailsIsSpokenAndTryAgainLoadsIt)
{
    // One failure, after which the standing answer lists the files again for retry().
    share.lists.once(fake::Reply::json(QJsonObject(), 500));
    ready();
    EXPECT_TRUE(std::holds_alternative<sharephase::LoadFailed>(coordinator->phase()));
    // A failed load is spoken once, whereas the starting values of a sheet are not.
    EXPECT_EQ(announcer.texts(), QStringList{ShareModel::loadFailedText});
    model->retry();
    ASSERT_TRUE(reaches<sharephase::Ready>());
    EXPECT_EQ(coordinator->files().size(), 2);
}

TEST_F(AssetShareSheetModelTest, AHiddenSheetListsItsFilesAgainWhenShown)
{
    // Holds the first listing, so the sheet can be hidden while it is loading. It is never
    // answered by the test; TearDown does that.
    const std::shared_ptr<fake::Gate> held = share.lists.hold();
    gates.append(held);
    make().appear();
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    model->stopLoading();
    // Being shown again asks for the files anew instead of waiting for the listing that was
    // stopped, and this second request gets the standing answer.
    model->appear();
    ASSERT_TRUE(reaches<sharephase::Ready>());
    EXPECT_EQ(coordinator->files().size(), 2);
    EXPECT_TRUE(announcer.texts().isEmpty());
}

TEST(AssetShareSheetTexts, SourceSizesAndExpiry)
{
    Asset asset;
    asset.type = AssetType{u"design_mockup"_qs};
    // The status is left at its default, which reads "Approved".
    EXPECT_EQ(ShareModel::sourceCaption(asset), u"Design Mockup \u00b7 Approved"_qs);
    AssetFile large;
    large.sizeBytes = 48'000'000;
    // The size is built with the same function on both sides, so the check is about the sentence
    // and not about how a size is written.
    EXPECT_EQ(ShareModel::largeFileLine(large),
        ShareModel::sizeText(large) + u" \u00b7 Files over 10 MB can't be shared yet"_qs);
    // The default locale belongs to the whole process, so it is put back right after each text is
    // made and before any check can end the test.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // 15:04:05 UTC is shown as 3:04 PM, without seconds and without a shift to local time. Start
    // and end are checked apart, which leaves out the space before PM: its character can differ
    // between versions of the locale data.
    const QString footer = ShareModel::createdFooter(QDateTime(QDate(2030, 1, 2), QTime(15, 4, 5), Qt::UTC));
    QLocale::setDefault(before);
    EXPECT_TRUE(footer.startsWith(
        u"Copy the link now. It isn't shown again, and Quorell keeps no copy of its key. It expires Jan 2, 2030 at 3:04"_qs))
        << footer.toStdString();
    EXPECT_TRUE(footer.endsWith(u"PM; you can revoke it from the asset's details."_qs)) << footer.toStdString();
    // A day-first locale reads it day first, as the rest of the app's dates.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // The same moment now reads 2 Jan 2030 at 15:04, on a 24-hour clock, so no character is in
    // doubt and one piece can be checked whole.
    const QString british = ShareModel::createdFooter(QDateTime(QDate(2030, 1, 2), QTime(15, 4, 5), Qt::UTC));
    QLocale::setDefault(before);
    EXPECT_TRUE(british.contains(u"It expires 2 Jan 2030 at 15:04;"_qs)) << british.toStdString();
}

} // namespace
