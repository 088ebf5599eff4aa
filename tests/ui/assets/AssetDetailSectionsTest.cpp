// The detail pane's own sections inside the pane, as a person sees them: the
// notes of locks, deleted threads and sealing, where a copy came from, who
// made it and who can read it, its facts and content, and its lineage; and
// the brief page of a brief in the full pane.

#include "tests/support/FakeClock.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/ui/assets/AssetDetailSectionsFixture.h"
#include "tests/ui/PlainAssetCardViews.h"
#include "ui/assets/AssetBriefContentView.h"
#include "ui/assets/AssetBriefPage.h"
#include "ui/assets/AssetDetailView.h"
#include "ui/assets/AssetFormFactRow.h"
#include "ui/assets/AssetNoteLine.h"
#include "ui/settings/SettingsForm.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace quorell;
using namespace quorell::test;

namespace {

// Shows the whole detail pane in a window and checks its sections by the texts, rows and buttons a
// person would see. showPane builds the pane over the fixture's held service, and answerPaneLoad
// then replies to the requests of its load, so a test decides what the pane learns. section,
// factRow and shownTexts read back only parts that are visible within the host. Later changes come
// in through setInputs, or through a reload that has to be answered again.
class AssetDetailPaneSectionsTest : public AssetDetailSectionsTest
{
protected:
    void TearDown() override
    {
        // The view belongs to the host window, which the base destroys next, so the pointer is
        // dropped first.
        view = nullptr;
        AssetDetailSectionsTest::TearDown();
    }

    // May be called again within a test: showHost replaces the host, and the earlier pane goes
    // with it. The window owns the new view, and the view pointer is moved over to it.
    AssetDetailView &showPane(AssetDetailInputs inputs, QSize size = QSize(420, 900))
    {
        QWidget &window = showHost(size.width());
        // showHost leaves the window only 10 high, so the full size is set here.
        window.resize(size);
        auto *layout = new QVBoxLayout(&window);
        // Without margins the pane is exactly as wide as the window, which the tests on width
        // count on.
        layout->setContentsMargins(0, 0, 0, 0);
        view = new AssetDetailView({paneServices(), test::plainAssetCardViews()}, std::move(inputs), &window);
        layout->addWidget(view);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        pumpEvents();
        return *view;
    }

    // Hands the pane the fixture's own held service, which is what lets answerPaneLoad reach its
    // requests.
    AssetDetailPaneModel::Services paneServices() { return {service, bus, announcer, clock, u"user-1"_qs}; }

    static AssetDetailInputs paneInputs(Asset asset)
    {
        AssetDetailInputs inputs;
        inputs.asset = std::move(asset);
        // Answers every action with success at once. The lambda captures nothing, so its coroutine
        // doesn't depend on how long the lambda lives.
        inputs.onAction = [](AssetAction) -> QCoro::Task<bool> { co_return true; };
        return inputs;
    }

    // Answers the pane's own load when it asks.
    void answerPaneLoad(const QList<AssetFile> &files = {},
        const std::optional<QList<AssetRelation>> &relations = QList<AssetRelation>{})
    {
        // The pane starts its loads later: wait for the next one.
        ASSERT_TRUE(pumpUntil([&] { return service.fileListings.size() > answeredLoads; }));
        // Counts on one request of each kind per load. For a second load there are two file
        // listings, so the waits below look for the second share listing and the second export
        // listing.
        answeredLoads = service.fileListings.size();
        // Files and relations are answered together without a wait between them; the links are
        // awaited after both, and the app copies after the links.
        service.fileListings.last().reply.finish(files);
        if (relations)
            service.relationListings.last().reply.finish(*relations);
        else
            service.relationListings.last().reply.fail(std::make_exception_ptr(SampleError()));
        ASSERT_TRUE(pumpUntil([&] { return service.shareListings.size() == answeredLoads; }));
        service.shareListings.last().reply.finish({});
        ASSERT_TRUE(pumpUntil([&] { return service.exportListings.size() == answeredLoads; }));
        service.exportListings.last().reply.finish({});
        // The sections are read after this helper returns, so it waits until the model has taken
        // in the last reply.
        ASSERT_TRUE(pumpUntil([&] { return !model().isLoading(); }));
        pumpEvents();
    }

    // Hides the base fixture's member of the same name: the pane has a detail model of its own,
    // and the base's startLoad works on the other one.
    AssetDetailViewModel &model() { return view->model().detail(); }

    // Null stands for a section that wasn't built as well as for one that is hidden, so tests
    // needn't know which way the pane leaves it out. Visibility is judged up to the host, so a
    // hidden parent counts too.
    SettingsFormSection *section(const QString &name) const
    {
        auto *found = view->findChild<SettingsFormSection *>(name);
        return found && found->isVisibleTo(host.get()) ? found : nullptr;
    }

    // The texts of a shown part, in order: labels and buttons.
    QStringList shownTexts(const QWidget *part) const
    {
        QStringList texts;
        // A missing section gives an empty list, so comparing it with the expected texts fails
        // instead of crashing.
        if (!part)
            return texts;
        // Goes through nested children too, so the texts of inner rows are included; empty labels
        // and buttons are skipped.
        for (QWidget *child : part->findChildren<QWidget *>()) {
            if (!child->isVisibleTo(host.get()))
                continue;
            if (auto *label = qobject_cast<QLabel *>(child); label && !label->text().isEmpty())
                texts.append(label->text());
            else if (auto *button = qobject_cast<QAbstractButton *>(child); button && !button->text().isEmpty())
                texts.append(button->text());
        }
        return texts;
    }

    // Looks for a shown row by its exact label, and null means that the fact isn't on display.
    AssetFormFactRow *factRow(const QString &label) const
    {
        for (AssetFormFactRow *row : view->findChildren<AssetFormFactRow *>()) {
            if (row->label() == label && row->isVisibleTo(host.get()))
                return row;
        }
        return nullptr;
    }

    RecordingAnnouncer announcer;
    FakeClock clock;
    AssetDetailView *view = nullptr;
    // File listings seen so far by answerPaneLoad. It runs on across the panes of one test,
    // because the service keeps the listings of earlier panes.
    qsizetype answeredLoads = 0;
    QStringList openedThreads;
};

} // namespace

TEST_F(AssetDetailPaneSectionsTest, notesShowOnlyWhileTheyApplyAndFollowNewInputs)
{
    Asset asset = sectionAsset();
    asset.reconciliationStatus = AssetReconciliationStatus{u"failed"_qs};
    AssetDetailView &pane = showPane(paneInputs(asset));
    answerPaneLoad();
    EXPECT_EQ(section(u"asset-lock-note"_qs), nullptr);
    EXPECT_EQ(section(u"asset-deleted-thread-note"_qs), nullptr);
    ASSERT_NE(section(u"asset-security-note"_qs), nullptr);
    // A failed sealing needs attention: the error colour.
    EXPECT_EQ(section(u"asset-security-note"_qs)->findChild<AssetNoteLine *>()->ink(), StoneColor::error);

    // Same asset in the same pane, and no load is answered after setInputs: the notes follow the
    // inputs alone.
    AssetDetailInputs changed = paneInputs(asset);
    changed.asset.reconciliationStatus = AssetReconciliationStatus{u"pending"_qs};
    changed.availability = AssetAvailability::locked(AssetLockReason::automationGrantExpired);
    changed.threadWasDeleted = true;
    pane.setInputs(changed);
    pumpEvents();
    ASSERT_NE(section(u"asset-lock-note"_qs), nullptr);
    const QList<AssetNoteLine *> locks = section(u"asset-lock-note"_qs)->findChildren<AssetNoteLine *>();
    // The lock note has a single line, so the reason isn't accompanied by a second, general
    // message.
    ASSERT_EQ(locks.size(), 1);
    EXPECT_EQ(locks[0]->text(), u"Automation key grant expired. Payload cannot be decrypted."_qs);
    EXPECT_EQ(shownTexts(section(u"asset-deleted-thread-note"_qs)),
        QStringList{
            u"Its thread was deleted, so only you can see it, and it can't be sent to an agent in this wyrle."_qs});
    // Pending sealing keeps the note but in the quiet colour; error ink is for a failure.
    EXPECT_EQ(section(u"asset-security-note"_qs)->findChild<AssetNoteLine *>()->ink(), StoneColor::textTertiary);
    saveGrab(*host, u"asset-detail-notes"_qs);

    // Once sealing isn't required and the content is readable, both notes go away rather than
    // staying empty.
    changed.asset.reconciliationStatus = AssetReconciliationStatus::notRequired();
    changed.availability = AssetAvailability::readable();
    pane.setInputs(changed);
    pumpEvents();
    EXPECT_EQ(section(u"asset-lock-note"_qs), nullptr);
    EXPECT_EQ(section(u"asset-security-note"_qs), nullptr);
}

// The thread row needs a title that isn't empty, and it becomes a button only with both a thread
// id and a handler. So "Launch plan" with t-1 but no handler is plain text, and an empty title
// gives no row even though the thread could be opened.
TEST_F(AssetDetailPaneSectionsTest, custodyRowsNameTheMakerTheThreadAndTheReaders)
{
    struct Case
    {
        const char *name;
        std::optional<QString> threadTitle;
        std::optional<QString> threadId;
        bool canOpen;
        // None: no row; else whether it is a button.
        std::optional<bool> threadButton;
    };
    const Case cases[] = {
        {"a thread to open", u"Launch plan"_qs, u"t-1"_qs, true, true},
        {"nobody to open it", u"Launch plan"_qs, u"t-1"_qs, false, false},
        {"no thread id", u"Launch plan"_qs, std::nullopt, true, false},
        {"an empty title", u""_qs, u"t-1"_qs, true, std::nullopt},
        {"a title of blanks is still a title", u"  "_qs, u"t-1"_qs, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the previous case's pane before the next is built; the held service and its count
        // of loads carry on.
        host.reset();
        Asset asset = sectionAsset();
        // The blanks around the name are trimmed and the agent mark is added after it: " Ombry "
        // becomes "Ombry, agent".
        asset.createdByName = u" Ombry "_qs;
        asset.createdByIsAgent = true;
        asset.threadTitle = c.threadTitle;
        asset.threadId = c.threadId;
        asset.setCustody(AssetCustody::serverBlind);
        AssetDetailInputs inputs = paneInputs(asset);
        // With custody that the server can't read, the owner is the only reader named. The brief
        // test further down uses readable custody and gets "You and Quorell".
        inputs.onlyOwnerCanRead = true;
        if (c.canOpen)
            inputs.onOpenThread = [this](const QString &threadId) { openedThreads.append(threadId); };
        showPane(inputs);
        answerPaneLoad();
        ASSERT_NE(factRow(u"Made by"_qs), nullptr);
        EXPECT_EQ(factRow(u"Made by"_qs)->value(), u"Ombry, agent"_qs);
        EXPECT_EQ(factRow(u"Who can read"_qs)->value(), u"You"_qs);
        EXPECT_TRUE(shownTexts(section(u"asset-custody"_qs))
                        .last()
                        .startsWith(u"Encrypted at rest with your workspace key."_qs));
        AssetFormFactRow *thread = factRow(u"Thread"_qs);
        // The outer optional says whether there is a row, the value inside whether it is a button,
        // so presence is compared first.
        ASSERT_EQ(thread != nullptr, c.threadButton.has_value());
        if (!thread)
            continue;
        ASSERT_EQ(thread->button() != nullptr, *c.threadButton);
        if (thread->button()) {
            clickThroughWindow(*thread->button());
            // Taking the id out empties the list, so each case has to deliver its own click.
            EXPECT_EQ(openedThreads.takeLast(), u"t-1"_qs);
        }
    }
    saveGrab(*host, u"asset-detail-custody"_qs);
}

TEST_F(AssetDetailPaneSectionsTest, provenanceShowsOnlyForACopyWithItsShortTransfer)
{
    showPane(paneInputs(sectionAsset()));
    answerPaneLoad();
    EXPECT_EQ(section(u"asset-import-provenance"_qs), nullptr);

    Asset copy = sectionAsset();
    // The section shows tidied values: the id is cut to its first eight characters, 0f6c1e2a, the
    // name loses its blanks, and design_mockup reads "Design Mockup". Imported has nothing to show
    // and gets a dash.
    copy.importProvenance = AssetImportProvenance{u"0f6c1e2a-9b7d-4c3e-8a21-5d9e0b7c4f13"_qs, std::nullopt, false,
        u"  Mara  "_qs, AssetType{u"design_mockup"_qs}, u"approved"_qs};
    // The same pane gets the copy as new inputs, so the section must appear without another load.
    view->setInputs(paneInputs(copy));
    pumpEvents();
    ASSERT_NE(section(u"asset-import-provenance"_qs), nullptr);
    EXPECT_EQ(shownTexts(section(u"asset-import-provenance"_qs)),
        (QStringList{u"Imported from another wyrle by Mara"_qs, u"Imported"_qs, u"\u2014"_qs, u"Source"_qs,
            u"Design Mockup, approved at transfer"_qs, u"Transfer"_qs, u"0f6c1e2a"_qs,
            u"This is a copy. Its review here starts fresh, and changes to the original don't reach it."_qs}));
    // Label and value are joined into one accessible name, so the short id isn't read out without
    // its meaning.
    EXPECT_EQ(factRow(u"Transfer"_qs)->accessibleName(), u"Transfer 0f6c1e2a"_qs);
    saveGrab(*host, u"asset-detail-provenance"_qs);
}

TEST_F(AssetDetailPaneSectionsTest, detailsLinkTheMessageToItsThreadAndContentKeepsInnerLines)
{
    Asset asset = sectionAsset();
    asset.threadId = u"t-9"_qs;
    asset.sourceMessageId = u"m-42"_qs;
    // An empty run id counts as none, so there is no Run row, not a row with a blank value.
    asset.sourceRunId = u""_qs;
    // Only the outer blanks and line breaks are trimmed; the empty line between the two paragraphs
    // has to survive.
    asset.description = u"\n  First line\n\nLast line  \n"_qs;
    AssetDetailInputs inputs = paneInputs(asset);
    inputs.onOpenThread = [this](const QString &threadId) { openedThreads.append(threadId); };
    showPane(inputs);
    answerPaneLoad();
    // No update time was set on the asset, and the row stays with a dash.
    EXPECT_EQ(factRow(u"Updated"_qs)->value(), u"\u2014"_qs);
    EXPECT_EQ(factRow(u"Run"_qs), nullptr);
    ASSERT_NE(factRow(u"Source message"_qs)->button(), nullptr);
    clickThroughWindow(*factRow(u"Source message"_qs)->button());
    // A message is opened by way of its thread: the handler gets t-9, not the message id m-42.
    EXPECT_EQ(openedThreads, QStringList{u"t-9"_qs});
    const QStringList content = shownTexts(section(u"asset-content"_qs));
    EXPECT_TRUE(content.contains(u"Content"_qs));
    EXPECT_TRUE(content.contains(u"First line\n\nLast line"_qs)) << content.join(u'|').toStdString();

    asset.description = u" \n\t "_qs;
    // paneInputs starts afresh, so the handler for opening threads is gone along with the old
    // description. A description of blanks alone removes the whole content section.
    view->setInputs(paneInputs(asset));
    pumpEvents();
    EXPECT_EQ(section(u"asset-content"_qs), nullptr);
    // Without anyone to open the thread the id is only text.
    EXPECT_EQ(factRow(u"Source message"_qs)->button(), nullptr);
}

TEST_F(AssetDetailPaneSectionsTest, lineageShowsWhileThereAreRelationsOrTheirErrorErrorFirst)
{
    showPane(paneInputs(sectionAsset()));
    answerPaneLoad();
    // A load that succeeds with no relations leaves the section out, heading included.
    EXPECT_EQ(section(u"asset-lineage"_qs), nullptr);

    AssetRelation derived;
    derived.id = u"r1"_qs;
    derived.setRelation(AssetRelationKind::derivedFrom);
    derived.relatedTitle = u"Moodboard"_qs;
    AssetRelation untitled;
    untitled.id = u"r2"_qs;
    // An unknown kind without a title still gets a line, worded as "Related to another asset".
    untitled.setRelation(AssetRelationKind::unknown);
    // Asks for a new load, which the next answerPaneLoad waits for by its count.
    view->model().reload();
    answerPaneLoad({}, QList<AssetRelation>{derived, untitled});
    QStringList lines = shownTexts(section(u"asset-lineage"_qs));
    // The heading is taken out, so the comparison covers just the relation lines and their order.
    lines.removeAll(u"Lineage"_qs);
    EXPECT_EQ(lines, (QStringList{u"Derived from Moodboard"_qs, u"Related to another asset"_qs}));

    view->model().reload();
    // None makes the relations request fail. The two lines from the load before are no longer
    // shown, and the error stands alone.
    answerPaneLoad({}, std::nullopt);
    lines = shownTexts(section(u"asset-lineage"_qs));
    lines.removeAll(u"Lineage"_qs);
    EXPECT_EQ(lines, QStringList{u"Couldn't load where this came from."_qs});
    saveGrab(*host, u"asset-detail-lineage"_qs);
}

// The same brief is shown twice, and only the style differs: the inspector gets the form with its
// custody section, the full pane gets the page.
TEST_F(AssetDetailPaneSectionsTest, aBriefInTheFullPaneIsItsPageAndInTheInspectorAForm)
{
    Asset brief = sectionAsset(u"implementation_brief"_qs);
    brief.title = u"Checkout summary brief"_qs;
    brief.setStatus(AssetStatus::proposed);
    brief.setCustody(AssetCustody::serverReadable);
    brief.description = u"{\"summary\":\"Rebuild the card.\",\"acceptance_criteria\":[\"Totals update.\"]}"_qs;
    AssetDetailInputs inputs = paneInputs(brief);
    inputs.onlyOwnerCanRead = true;
    inputs.style = AssetDetailStyle::inspector;
    showPane(inputs);
    answerPaneLoad();
    EXPECT_EQ(view->findChild<AssetBriefPage *>(), nullptr);
    EXPECT_NE(section(u"asset-custody"_qs), nullptr);

    inputs.style = AssetDetailStyle::full;
    // Builds a second host and pane, so the view and everything looked up from here on belong to
    // the full style.
    showPane(inputs, QSize(1000, 800));
    answerPaneLoad({sectionFile(u"f1"_qs, u"checkout-summary-brief.md"_qs, 300)});
    auto *page = view->findChild<AssetBriefPage *>();
    ASSERT_NE(page, nullptr);
    const QStringList texts = shownTexts(page);
    EXPECT_TRUE(texts.contains(u"Who can read: You and Quorell"_qs)) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(u"checkout-summary-brief.md"_qs));
    EXPECT_TRUE(texts.contains(u"Proposed for review."_qs));
    // The inputs don't say that the thread was deleted, so the page must not claim it.
    EXPECT_FALSE(texts.contains(
        u"Its thread was deleted, so only you can see it, and it can't be sent to an agent in this wyrle."_qs));
    EXPECT_NE(page->findChild<AssetBriefContentView *>(), nullptr);
    // The page is at most 900 wide, at the leading edge.
    const QWidget *column = page->findChild<QWidget *>(u"asset-brief-title"_qs)->parentWidget();
    // Climbs from the title to the widget placed directly in the page; that one is the column
    // whose width is limited.
    while (column->parentWidget() != page)
        column = column->parentWidget();
    EXPECT_LE(column->width(), AssetBriefPage::maximumColumnWidth);
    // The pane is 1000 wide, more than the column may be. A centred column of 900 would start at
    // 50, so 24 shows that it keeps to the leading edge.
    EXPECT_EQ(column->x(), 24);
    saveGrab(*host, u"asset-brief-page"_qs);
}

TEST_F(AssetDetailPaneSectionsTest, theBriefBlockFollowsWhatTheDescriptionHolds)
{
    struct Case
    {
        const char *name;
        std::optional<QString> description;
        QStringList shown;
        bool structured;
    };
    // Text that isn't JSON gets the "Unstructured brief" heading and is trimmed. An empty object
    // is shown as written, blanks included and without a heading. Only JSON with something in it,
    // here a summary, builds the structured view.
    const Case cases[] = {
        {"not JSON", u"\n  Build the page first.  \n"_qs, {u"Unstructured brief"_qs, u"Build the page first."_qs},
            false},
        {"an empty brief, as written", u" {} "_qs, {u" {} "_qs}, false},
        {"no description", std::nullopt, {}, false},
        {"a brief", u"{\"summary\":\"Ship it.\"}"_qs, {u"Ship it."_qs}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.reset();
        Asset brief = sectionAsset(u"implementation_brief"_qs);
        brief.description = c.description;
        AssetDetailInputs inputs = paneInputs(brief);
        inputs.style = AssetDetailStyle::full;
        showPane(inputs, QSize(1000, 800));
        answerPaneLoad();
        QWidget *block = view->findChild<QWidget *>(u"asset-brief-block"_qs);
        // The block is expected in every case, even without a description, when it merely has no
        // texts.
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(shownTexts(block), c.shown);
        EXPECT_EQ(block->findChild<AssetBriefContentView *>() != nullptr, c.structured);
        // Two texts occur only in the unstructured case: the heading, then the body, which a
        // person must be able to select with the mouse.
        if (c.shown.size() == 2) {
            auto *text = qobject_cast<QLabel *>(block->findChildren<QLabel *>().last());
            EXPECT_TRUE(text->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        }
    }
}

TEST_F(AssetDetailPaneSectionsTest, aLongWordOrIdentifierNeverWidensTheFormPastThePane)
{
    Asset asset = sectionAsset();
    // Long content without spaces, together with the long run id below, is what could push the
    // form wider than the 300 pixels of the pane.
    asset.description =
        u"{\"design_tokens\":[{\"name\":\"color.accent\",\"value\":\"#36625F\"},{\"name\":\"color.surface\"}]}"_qs;
    asset.sourceRunId = u"run-0f6c1e2a-9b7d-4c3e-8a21-5d9e0b7c4f13-0f6c1e2a-9b7d-4c3e"_qs;
    showPane(paneInputs(asset), QSize(300, 800));
    answerPaneLoad();
    // Every section stays inside the inspector's width, so its values show.
    for (SettingsFormSection *shown : view->findChildren<SettingsFormSection *>()) {
        // Hidden sections take no part in the layout, so their geometry would say nothing.
        if (!shown->isVisibleTo(host.get()))
            continue;
        // Mapped to the host, since a section's own position is relative to its parent. QRect's
        // right edge is the last pixel inside: a section from 0 with a width of 300 ends at 299.
        const QRect inHost(shown->mapTo(host.get(), QPoint()), shown->size());
        EXPECT_LE(inHost.right(), host->width()) << shown->objectName().toStdString();
    }
    // The row is there although the asset names no maker, so there is a value to measure.
    ASSERT_NE(factRow(u"Made by"_qs), nullptr);
    // The value is the row's last label; its right edge, mapped to the host, must not pass the
    // host's width.
    const QWidget *value = factRow(u"Made by"_qs)->findChildren<QLabel *>().last();
    EXPECT_LE(value->mapTo(host.get(), QPoint(value->width(), 0)).x(), host->width());
}
