// The share sheet in a window over its model and the coordinator's live
// bindings against the fake backend, driven as a person does: the files and
// the download warning, the locks while the link is made, the link shown
// once and copied, the limit of twenty files, and the sheet's look.

#include "ui/assets/share/AssetShareSheet.h"

#include "base/notify/NotificationBus.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RecordingClipboard.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/assets/share/AssetShareBackend.h"
#include "tests/ui/PlainAssetCardViews.h"
#include "ui/assets/share/AssetShareLinkText.h"
#include "ui/cards/AssetCardViews.h"
#include "viewmodels/assets/share/AssetShareSheetModel.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Drives the share sheet with clicks and keys in an exposed window, while a fake backend supplies
// the files and answers the request that makes the link. SetUp fills the file list, which a test
// may replace before it calls openSheet; openSheet builds one coordinator, shares it between the
// model and the fixture, and returns once loading is over. The tests can then compare what the
// sheet shows with the phase the coordinator is in. A last test needs no sheet and checks how a
// long link is shortened for display.
class AssetShareSheetTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        // Each file leads to a different result: the PDF can't be previewed by a recipient, the
        // image can, and the large video gets a row under a name of its own in place of a
        // checkbox.
        share.files = QJsonArray{AssetShareBackend::file(u"f-pdf"_qs, u"plan.pdf"_qs, u"application/pdf"_qs,
                                     u"source"_qs, 2'400'000),
            AssetShareBackend::file(u"f-png"_qs, u"board.png"_qs, u"image/png"_qs, u"preview"_qs, 48'213),
            AssetShareBackend::largeFile(u"f-video"_qs, u"walkthrough.mp4"_qs)};
        window.resize(900, 820);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        // The window is a member and outlives TearDown, so the sheet is deleted here by hand. If a
        // test opened none, the pointer is null and delete does nothing.
        delete sheet.data();
        for (const std::shared_ptr<fake::Gate> &gate : gates)
            gate->release(fake::Reply::json(QJsonObject(), 503));
        // A count of one means that the fixture holds the last reference and nothing still running
        // keeps the coordinator alive. It is null if openSheet was never called.
        pumpUntil([this] { return !coordinator || coordinator.use_count() == 1; });
        pumpEvents();
    }

    void openSheet()
    {
        Asset asset;
        asset.id = u"asset-1"_qs;
        asset.title = u"Spring campaign hero"_qs;
        asset.type = AssetType{u"design_mockup"_qs};
        asset.status = AssetStatus::approved;
        const FeatureAttempt attempt = analytics.service.startFeatureAttempt(FeatureAction::assetsSendTo,
            AnalyticsEntryPoint::inlineContent, std::nullopt);
        // Built here and not by the model, so the tests can read its phase and TearDown can watch
        // its owners. It must get the same asset and user as the request below.
        coordinator = std::make_shared<AssetShareCoordinator>(asset, u"uid-1"_qs,
            AssetShareCoordinator::live(*client, bus, clock));
        auto *model = new AssetShareSheetModel(
            AssetShareSheetRequest{.asset = asset, .firebaseUserID = u"uid-1"_qs, .attempt = attempt}, coordinator,
            {.analytics = analytics.service, .announcer = announcer, .clipboard = clipboard});
        sheet = new AssetShareSheet(model, test::plainAssetCardViews(), &window);
        sheet->open();
        // Clicks and keys go through the window, so the sheet has to be on screen before a test
        // sends them.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        // Any phase other than Loading ends the wait, so a test still has to check that the sheet
        // reached the state it expects.
        ASSERT_TRUE(pumpUntil([this] { return !std::holds_alternative<sharephase::Loading>(coordinator->phase()); }));
        pumpEvents();
    }

    // Finds hidden widgets too. Being visible is a separate question, asked with isVisibleTo where
    // it matters.
    template <typename W>
    W *named(const QString &name) const
    {
        W *found = sheet->findChild<W *>(name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }

    // Needs the complete text of a visible label, so a hidden warning counts as absent.
    bool shows(const QString &text) const
    {
        for (const QLabel *label : sheet->findChildren<QLabel *>()) {
            if (label->isVisibleTo(sheet) && label->text() == text)
                return true;
        }
        return false;
    }

    // Comes before the window, so it is in place when the first widget is made and goes only after
    // the last one.
    const AppTheme theme;
    NotificationBus bus;
    AssetShareBackend share{backend};
    RecordedAnalytics analytics{clock};
    RecordingAnnouncer announcer;
    RecordingClipboard clipboard;
    // Destroyed before the announcer, clipboard and analytics declared above it, which the model
    // in its sheet was given.
    QWidget window;
    std::shared_ptr<AssetShareCoordinator> coordinator;
    QPointer<AssetShareSheet> sheet;
    QList<std::shared_ptr<fake::Gate>> gates;
};

TEST_F(AssetShareSheetTest, APersonMakesTheLinkCopiesItAndOnlyDoneClosesTheSheet)
{
    openSheet();
    EXPECT_GE(sheet->width(), AssetShareSheet::minimumWidth);
    EXPECT_EQ(named<QWidget>(u"asset-share-source"_qs)->accessibleName(),
        u"Spring campaign hero, Design Mockup \u00b7 Approved"_qs);
    auto *pdf = named<QCheckBox>(u"asset-share-file-f-pdf"_qs);
    auto *png = named<QCheckBox>(u"asset-share-file-f-png"_qs);
    // Files that can be shared start out chosen, so a person only turns off what shouldn't go.
    EXPECT_TRUE(pdf->isChecked());
    EXPECT_TRUE(png->isChecked());
    EXPECT_TRUE(pdf->accessibleName().startsWith(u"Include plan.pdf, "_qs));
    EXPECT_TRUE(named<QWidget>(u"asset-share-large-file-f-video"_qs)->isVisibleTo(sheet));
    EXPECT_FALSE(named<QWidget>(u"asset-share-no-preview-warning"_qs)->isVisibleTo(sheet));
    auto *downloads = named<QCheckBox>(u"asset-share-allow-download"_qs);
    // Downloads start allowed, so this click turns them off; the check on the coordinator proves
    // that the choice gets past the widget.
    clickThroughWindow(*downloads);
    pumpEvents();
    EXPECT_FALSE(coordinator->allowDownload());
    // Names plan.pdf alone: board.png is an image and can be previewed, and the video isn't among
    // the chosen files.
    EXPECT_TRUE(
        shows(u"With downloads off, recipients can't open plan.pdf: the link previews only images and text."_qs));
    test::grabAndSave(*sheet, u"AssetShareSheet-ready"_qs);

    // Held before the click, so the state while the link is being made lasts long enough to look
    // at.
    const std::shared_ptr<fake::Gate> held = share.creates.hold();
    gates.append(held);
    clickThroughWindow(*named<QPushButton>(u"asset-share-create"_qs));
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    pumpEvents();
    // Whatever feeds the request is locked once it has left, so the sheet can't show choices that
    // differ from those the link is made with.
    EXPECT_FALSE(pdf->isEnabled());
    EXPECT_FALSE(downloads->isEnabled());
    EXPECT_FALSE(named<QComboBox>(u"asset-share-expiry"_qs)->isEnabled());
    EXPECT_FALSE(named<QPushButton>(u"asset-share-cancel"_qs)->isEnabled());
    EXPECT_TRUE(named<QPushButton>(u"asset-share-create"_qs)->text().isEmpty()) << "the spinner in its place";
    test::grabAndSave(*sheet, u"AssetShareSheet-creating"_qs);
    QTest::keyClick(sheet, Qt::Key_Escape);
    pumpEvents();
    // Tests the pointer first, since a sheet that did close might also have been deleted.
    ASSERT_TRUE(sheet && sheet->isVisible()) << "nothing closes it while the link is made";

    // The reply is built from the request that arrived, so it fits the files and options the sheet
    // sent.
    held->release(AssetShareBackend::draftFor(held->request()));
    ASSERT_TRUE(pumpUntil([this] { return std::holds_alternative<sharephase::Created>(coordinator->phase()); }));
    pumpEvents();
    const QString link = std::get<sharephase::Created>(coordinator->phase()).link.toString(QUrl::FullyEncoded);
    EXPECT_FALSE(named<QPushButton>(u"asset-share-cancel"_qs)->isVisibleTo(sheet));
    EXPECT_FALSE(named<QPushButton>(u"asset-share-create"_qs)->isVisibleTo(sheet));
    EXPECT_TRUE(named<QPushButton>(u"asset-share-done"_qs)->isVisibleTo(sheet));
    // The checkbox is hidden and not deleted, so the pointer taken earlier can still be used.
    EXPECT_FALSE(pdf->isVisibleTo(sheet)) << "the choices give way to the link";
    auto *text = named<AssetShareLinkText>(u"asset-share-link"_qs);
    EXPECT_TRUE(text->isReadOnly());
    // The displayed form depends on the font and the width, so it is worked out from the widget's
    // own values instead of being written into the test.
    EXPECT_EQ(text->toPlainText(), AssetShareLinkText::fittedText(link, text->font(), text->viewport()->width()));
    auto *copy = named<QPushButton>(u"asset-share-copy"_qs);
    EXPECT_EQ(copy->text(), u"Copy Link"_qs);
    test::grabAndSave(*sheet, u"AssetShareSheet-created"_qs);

    clickThroughWindow(*copy);
    pumpEvents();
    EXPECT_EQ(copy->text(), u"Copied"_qs);
    // The clipboard gets the link in full, even where the text box shows a shortened one.
    EXPECT_EQ(clipboard.text(), link);
    test::grabAndSave(*sheet, u"AssetShareSheet-copied"_qs);
    // Escape is refused in this phase as well: the link is shown only once, and a stray key would
    // lose it.
    QTest::keyClick(sheet, Qt::Key_Escape);
    pumpEvents();
    ASSERT_TRUE(sheet && sheet->isVisible()) << "only Done closes it once made";
    clickThroughWindow(*named<QPushButton>(u"asset-share-done"_qs));
    // Hidden or deleted, either will do; the test doesn't depend on which one Done causes.
    EXPECT_TRUE(pumpUntil([this] { return !sheet || !sheet->isVisible(); }));
    // One entry for the whole visit: making the link counts, and neither copying nor closing adds
    // another.
    EXPECT_EQ(analytics.outcomes(), QStringList{u"success"_qs});
}

TEST_F(AssetShareSheetTest, TwentyOneFilesAreOverTheLimitUntilOneIsTurnedOff)
{
    // Replaces the files from SetUp, and has to do so before openSheet loads them. With all 21
    // chosen at the start, the sheet opens one over the limit.
    share.files = QJsonArray();
    for (int i = 0; i < 21; ++i)
        share.files.append(AssetShareBackend::file(QStringLiteral("f-%1").arg(i), QStringLiteral("page-%1.md").arg(i),
            u"text/markdown"_qs, u"source"_qs));
    openSheet();
    const QString limit = u"A link can hold up to 20 files. Turn some off."_qs;
    EXPECT_TRUE(shows(limit));
    EXPECT_FALSE(named<QPushButton>(u"asset-share-create"_qs)->isEnabled());
    test::grabAndSave(*sheet, u"AssetShareSheet-over-limit"_qs);
    // Clicks the box directly, wherever its row lies in the long list. That leaves 21 - 1 = 20
    // chosen, which is allowed: the limit includes 20 itself.
    named<QCheckBox>(u"asset-share-file-f-3"_qs)->click();
    pumpEvents();
    EXPECT_FALSE(shows(limit));
    EXPECT_TRUE(shows(AssetShareSheetModel::filesFooter));
    EXPECT_TRUE(named<QPushButton>(u"asset-share-create"_qs)->isEnabled());
}

TEST_F(AssetShareSheetTest, AnAssetWithOnlyAThumbnailHasNothingToShare)
{
    // The role decides here and not the type: board.png in SetUp is also image/png, but as a
    // "preview" it can be shared, while a "thumbnail" can't.
    share.files = QJsonArray{AssetShareBackend::file(u"t"_qs, u"thumb.png"_qs, u"image/png"_qs, u"thumbnail"_qs)};
    openSheet();
    EXPECT_TRUE(shows(AssetShareSheetModel::noFilesText));
    EXPECT_FALSE(named<QPushButton>(u"asset-share-create"_qs)->isEnabled());
}

TEST(AssetShareLinkText, ALongLinkKeepsItsStartAndEndWithinFourLines)
{
    // 25 characters of start, 300 of filler and 3 of end make 328, far more than four lines of 200
    // pixels hold at an ordinary font size.
    const QString link = u"https://viewer.example/s#"_qs + QString(300, u'k') + u"END"_qs;
    const QFont font;
    const QString fitted = AssetShareLinkText::fittedText(link, font, 200);
    // The cut falls in the middle, so both the host and the last characters stay readable. The
    // exact length depends on the platform's font, so only the shape is checked.
    EXPECT_TRUE(fitted.startsWith(u"https://viewer.example/s#"_qs));
    EXPECT_TRUE(fitted.endsWith(u"END"_qs));
    EXPECT_TRUE(fitted.contains(u'\u2026'));
    EXPECT_LT(fitted.size(), link.size());
    // A link that fits comes back unchanged, with no ellipsis.
    EXPECT_EQ(AssetShareLinkText::fittedText(u"https://v.example/s#k"_qs, font, 400), u"https://v.example/s#k"_qs);
}

} // namespace
