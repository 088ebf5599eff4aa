// The detail pane's file list as a person sees it through one whole load:
// the spinner until the whole detail is in, the failure with its retry, the
// rows with their preview buttons, and the empty texts.

#include "ui/assets/AssetFilesContent.h"

#include "base/text/ByteCountFormatter.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/ui/assets/AssetDetailSectionsFixture.h"
#include "ui/assets/AssetDetailListRow.h"
#include "ui/design/SmallSpinner.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace quorell;
using namespace quorell::test;

namespace {

class AssetFilesContentTest : public AssetDetailSectionsTest
{
protected:
    // The host window owns the layout and the view, so the returned reference is good until the
    // host is reset. The view is built on the current model, which must exist by then.
    AssetFilesContent &showFiles(AssetFilesContent::Inputs inputs)
    {
        QWidget &window = showHost();
        auto *layout = new QVBoxLayout(&window);
        auto *view = new AssetFilesContent(*model, std::move(inputs), &window);
        layout->addWidget(view);
        layout->addStretch(1);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return *view;
    }

    // What is shown now, once the last change is laid out.
    QStringList shownTexts(QWidget &view)
    {
        pumpEvents();
        QStringList texts;
        for (QLabel *label : view.findChildren<QLabel *>()) {
            // Visibility is judged up to the host, so labels in a hidden part of the view are left
            // out. Empty labels are skipped too, such as the name of a file that has none.
            if (label->isVisibleTo(host.get()) && !label->text().isEmpty())
                texts.append(label->text());
        }
        return texts;
    }

    QList<QToolButton *> openButtons(QWidget &view)
    {
        pumpEvents();
        QList<QToolButton *> buttons;
        for (QToolButton *button : view.findChildren<QToolButton *>()) {
            if (button->isVisibleTo(host.get()))
                buttons.append(button);
        }
        return buttons;
    }

    bool showsSpinner(QWidget &view)
    {
        pumpEvents();
        for (SmallSpinner *spinner : view.findChildren<SmallSpinner *>()) {
            if (spinner->isVisibleTo(host.get()))
                return true;
        }
        return false;
    }

    QList<AssetFile> opened;
    int retries = 0;
};

} // namespace

TEST_F(AssetFilesContentTest, spinnerStaysUntilTheWholeDetailIsInThenRowsOpenTheirFile)
{
    AssetFilesContent &view = showFiles(
        {sectionAsset(), AssetAvailability::readable(), [this](const AssetFile &file) { opened.append(file); }, {}});
    startLoad();
    EXPECT_TRUE(showsSpinner(view));
    // One ordinary file, one with neither name nor size, and a thumbnail that must be left out of
    // the list.
    answerFiles(QList<AssetFile>{sectionFile(u"f1"_qs, u"launch-checklist.md"_qs, 1200),
        sectionFile(u"f2"_qs, u""_qs, 0), sectionFile(u"t1"_qs, u"thumb.png"_qs, 10, AssetFileRole::thumbnail)});
    pumpEvents();
    // The files are in, but the links and app copies are still loading.
    EXPECT_TRUE(showsSpinner(view));
    EXPECT_TRUE(shownTexts(view).isEmpty());
    answerRest();
    EXPECT_FALSE(showsSpinner(view));

    // The thumbnail is no file of the list; a nameless file still shows its size.
    const QList<AssetDetailListRow *> rows = view.findChildren<AssetDetailListRow *>();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->primaryText(), u"launch-checklist.md"_qs);
    EXPECT_EQ(rows[1]->primaryText(), QString());
    const QStringList texts = shownTexts(view);
    // The expected text comes from the formatter itself, so the test does not depend on how sizes
    // are worded.
    EXPECT_TRUE(texts.contains(AssetFile::sizeFormatter().text(1200))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(AssetFile::sizeFormatter().text(0)));
    // The row of the nameless file must still have room around its last label and not collapse.
    EXPECT_GT(rows[1]->height(), rows[1]->findChildren<QLabel *>().last()->height());

    const QList<QToolButton *> buttons = openButtons(view);
    // The nameless file has a preview button as well, so a missing name does not stop a file from
    // being opened.
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->accessibleName(), u"Preview launch-checklist.md"_qs);
    saveGrab(*host, u"asset-files-listed"_qs);
    clickThroughWindow(*buttons[0]);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].id, u"f1"_qs);
}

TEST_F(AssetFilesContentTest, lockedOrUnopenableFilesAreListedWithoutPreviewButtons)
{
    struct Case
    {
        const char *name;
        AssetAvailability availability;
        bool canOpen;
    };
    // A preview button needs both a readable asset and someone to open the file. Each case takes
    // away one of the two.
    const Case cases[] = {
        {"locked", AssetAvailability::locked(AssetLockReason::missingContentKey), true},
        {"nobody to open it", AssetAvailability::readable(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The view is built on the model, so the host that owns it goes before the model is
        // replaced.
        host.reset();
        model = std::make_unique<AssetDetailViewModel>(service, bus);
        // Left empty, the function tells the view that nobody can open a file.
        std::function<void(const AssetFile &)> open;
        if (c.canOpen)
            open = [this](const AssetFile &file) { opened.append(file); };
        AssetFilesContent &view = showFiles({sectionAsset(), c.availability, open, {}});
        startLoad();
        finishLoad(QList<AssetFile>{sectionFile(u"f1"_qs, u"launch-checklist.md"_qs, 1200)});
        EXPECT_TRUE(shownTexts(view).contains(u"launch-checklist.md"_qs));
        EXPECT_TRUE(openButtons(view).isEmpty());
    }
}

TEST_F(AssetFilesContentTest, aFailedListingOffersARetryThatReloadsTheWholeDetail)
{
    // The view just reports the press. Starting the load again is up to the callback, as it is
    // here.
    AssetFilesContent &view = showFiles({sectionAsset(), AssetAvailability::readable(), {}, [this] {
                                             ++retries;
                                             startLoad();
                                         }});
    startLoad();
    // No value stands for a failed listing, unlike an empty list, which is a successful load
    // without files.
    finishLoad(std::nullopt);
    // The model's own message is never shown.
    EXPECT_EQ(shownTexts(view), QStringList{u"Couldn't load the files."_qs});
    auto *retry = view.findChild<QPushButton *>(u"asset-files-retry"_qs);
    ASSERT_NE(retry, nullptr);
    saveGrab(*host, u"asset-files-failed"_qs);
    clickThroughWindow(*retry);
    EXPECT_EQ(retries, 1);
    // The spinner takes the place of the error as soon as the new load starts, before any reply.
    EXPECT_TRUE(showsSpinner(view));
    // The retry loads the relations too; this time everything comes back.
    finishLoad(QList<AssetFile>{sectionFile(u"f1"_qs, u"brief.md"_qs, 10)});
    EXPECT_TRUE(shownTexts(view).contains(u"brief.md"_qs));
}

TEST_F(AssetFilesContentTest, nothingStoredReadsByTheAssetsType)
{
    struct Case
    {
        QString type;
        QList<AssetFile> files;
        QStringList shown;
    };
    const QList<AssetFile> thumbnailOnly{sectionFile(u"t1"_qs, u"thumb.png"_qs, 10, AssetFileRole::thumbnail)};
    // Thumbnails do not count as stored files, so a report that has nothing else reads the same as
    // an empty one. The type matters just for the empty text: a link with a real file lists its
    // name and size like any other asset.
    const Case cases[] = {
        {u"report"_qs, {}, {u"No files."_qs}},
        {u"report"_qs, thumbnailOnly, {u"No files."_qs}},
        {u"external_link"_qs, thumbnailOnly, {u"A link; nothing is stored."_qs}},
        // A link that does store files lists them.
        {u"external_link"_qs, {sectionFile(u"f1"_qs, u"page.html"_qs, 2000)},
            {u"page.html"_qs, AssetFile::sizeFormatter().text(2000)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        host.reset();
        model = std::make_unique<AssetDetailViewModel>(service, bus);
        AssetFilesContent &view = showFiles({sectionAsset(c.type), AssetAvailability::readable(), {}, {}});
        // The type goes both to the view above and to the load here, so the two agree on which
        // asset is shown.
        startLoad(sectionAsset(c.type));
        finishLoad(c.files);
        // The whole list is compared, so an extra text, such as an empty message left above the
        // rows, fails too.
        EXPECT_EQ(shownTexts(view), c.shown);
    }
}
