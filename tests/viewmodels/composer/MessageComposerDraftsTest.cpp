/*
 * Exercises how a composer's draft text and attachments are kept, restored, merged and
 * synchronised. Most tests fill the fixture's `text`, build inputs from it, call `shown()`, then
 * change a record, a key or the server's draft and compare the text and attachment ids that
 * result. Draft keys such as "thread:t1" tie together the app state's saved draft, the draft
 * sync's binding and its conflicts. The last test calls the banner function directly, with no
 * model at all.
 */
#include "tests/viewmodels/composer/MessageComposerFixture.h"
#include "viewmodels/composer/ComposerAttachments.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

class MessageComposerDrafts : public MessageComposerFixture
{};

// Both models use the same key, so only the text already present decides whether the saved draft
// goes in. The draft is taken whole or not at all: with "x" typed, the saved attachment stays out
// too.
TEST_F(MessageComposerDrafts, TheLocalDraftFillsOnlyAnEmptyComposer)
{
    const QString key = QStringLiteral("thread:t1");
    appState->setComposerDraft(QStringLiteral("hello"), {attachment(QStringLiteral("a"))}, key);
    MessageComposerModel &empty = makeModel(composerInputs());
    empty.shown();
    EXPECT_EQ(text, QStringLiteral("hello"));
    EXPECT_EQ(idsOf(empty.attachments().attachments()), QStringList{QStringLiteral("a")});

    // Must be set before `composerInputs()` runs, because the inputs copy the text when they are
    // built.
    text = QStringLiteral("x");
    MessageComposerModel &typed = makeModel(composerInputs());
    typed.shown();
    EXPECT_EQ(text, QStringLiteral("x"));
    EXPECT_TRUE(typed.attachments().attachments().isEmpty());

    // Every change is saved; an empty composer removes the key.
    typed.textEdited(QString());
    // With neither text nor attachments the lookup gives nullopt, not a stored draft with empty
    // fields.
    EXPECT_EQ(appState->composerDraft(key), std::nullopt);
}

// A returned draft is put before the current text with a blank line between them, while a current
// text of only whitespace is replaced.
TEST_F(MessageComposerDrafts, AReturnedDraftGoesFirstAndTheManagerForgetsIt)
{
    struct Case
    {
        QString current;
        QString expected;
    };
    for (const Case &c : {Case{QStringLiteral("second"), QStringLiteral("first\n\nsecond")},
             Case{QStringLiteral("  \n"), QStringLiteral("first")}}) {
        SCOPED_TRACE(c.current.toStdString());
        text = c.current;
        MessageComposerModel &model = makeModel(composerInputs());
        model.attachments().append(attachment(QStringLiteral("b")));
        model.shown();
        // Set after `shown()`, so the model has to react to a change in the records. They are
        // keyed by the bare thread id "t1", the saved draft by "thread:t1".
        manager->records().setReturnedDrafts({{QStringLiteral("t1"),
            ComposerDraft{QStringLiteral("first"),
                {attachment(QStringLiteral("a")), attachment(QStringLiteral("b"))}}}});
        EXPECT_EQ(text, c.expected);
        // "b" is both held and returned but appears once, and the returned order leads: a, b.
        EXPECT_EQ(idsOf(model.attachments().attachments()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // A draft left in the records could be put in front of the text a second time.
        EXPECT_TRUE(manager->records().returnedDrafts().isEmpty());
        EXPECT_EQ(appState->composerDraft(QStringLiteral("thread:t1"))->text, c.expected);
        // The fixture keeps the model alive until TearDown, so it is hidden before the next case
        // builds another one on the same key and text.
        model.hidden();
    }
}

TEST_F(MessageComposerDrafts, ReturnedAttachmentsJoinThoseHeldAndTheBindingEmpties)
{
    std::optional<QList<FileAttachmentDetail>> returned = QList<FileAttachmentDetail>{};
    // A key without the "thread:" prefix gives inputs with no thread id, so here the attachments
    // come back through the inputs' own binding and not through the manager's records.
    MessageComposerInputs inputs = composerInputs(QStringLiteral("new:w1"));
    inputs.returnedAttachments = returned;
    inputs.setReturnedAttachments = [&returned](const QList<FileAttachmentDetail> &value) { returned = value; };
    MessageComposerModel &model = makeModel(inputs);
    model.shown();
    model.attachments().append(attachment(QStringLiteral("held")));

    // "held" is in both lists. The merge puts the returned ones first and drops the repeat, giving
    // r1, held.
    inputs.returnedAttachments =
        QList<FileAttachmentDetail>{attachment(QStringLiteral("r1")), attachment(QStringLiteral("held"))};
    model.setInputs(inputs);
    EXPECT_EQ(idsOf(model.attachments().attachments()), (QStringList{QStringLiteral("r1"), QStringLiteral("held")}));
    EXPECT_EQ(returned, QList<FileAttachmentDetail>{});
}

// One model moves from thread A to B and back. Changing the key must leave A's file and running
// upload behind, and returning must bring the file back from the saved draft.
TEST_F(MessageComposerDrafts, EachDraftKeyKeepsItsOwnAttachments)
{
    text = QStringLiteral("for A");
    MessageComposerInputs inputs = composerInputs(QStringLiteral("thread:a"));
    MessageComposerModel &model = makeModel(inputs);
    model.shown();
    model.attachments().append(attachment(QStringLiteral("fileA")));
    // This upload is never ended, so only the change of key can make `isUploading()` false below.
    model.attachments().beginUpload(QUuid::createUuid());

    text = QStringLiteral("for B");
    MessageComposerInputs b = composerInputs(QStringLiteral("thread:b"));
    model.setInputs(b);
    EXPECT_FALSE(model.attachments().isUploading()) << "the batch of the other thread no longer counts";
    EXPECT_TRUE(model.attachments().attachments().isEmpty());
    EXPECT_EQ(idsOf(appState->composerDraft(QStringLiteral("thread:a"))->attachments),
        QStringList{QStringLiteral("fileA")});
    EXPECT_EQ(appState->composerDraft(QStringLiteral("thread:b"))->attachments, QList<FileAttachmentDetail>{});
    model.send();
    // The send runs as a coroutine; pumping lets it reach the fixture's `onSend`, which records
    // the attachments.
    pumpEvents();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].isEmpty()) << "thread A's file is not sent to B";

    text = QStringLiteral("for A");
    model.setInputs(composerInputs(QStringLiteral("thread:a")));
    EXPECT_EQ(idsOf(model.attachments().attachments()), QStringList{QStringLiteral("fileA")});
}

// Showing a composer binds its key and pulls the server's draft once; each return of the
// application to the foreground pulls again.
TEST_F(MessageComposerDrafts, TheComposerRegistersPullsAndUnregistersOnlyItsOwnBinding)
{
    MessageComposerModel &model = makeModel(composerInputs());
    model.shown();
    EXPECT_TRUE(drafts->isBound(QStringLiteral("thread:t1")));
    pumpEvents();
    EXPECT_EQ(draftLoads, 1);
    model.applicationBecameActive();
    pumpEvents();
    EXPECT_EQ(draftLoads, 2);

    // Another composer took the key since: its binding stays.
    drafts->bind(QStringLiteral("thread:t1"), QUuid::createUuid(), DraftSync::Field{});
    // Moving to "thread:t2" gives up the old key, but a binding now held under another id has to
    // survive that.
    model.setInputs(composerInputs(QStringLiteral("thread:t2")));
    EXPECT_TRUE(drafts->isBound(QStringLiteral("thread:t1")));
    EXPECT_TRUE(drafts->isBound(QStringLiteral("thread:t2")));
    model.hidden();
    EXPECT_FALSE(drafts->isBound(QStringLiteral("thread:t2")));
}

TEST_F(MessageComposerDrafts, OnlyAConflictThatArrivesWhileShownIsAnnounced)
{
    const QDateTime typedHere(QDate(2026, 3, 4), QTime(15, 0), QTimeZone::utc());
    clock.setNow(typedHere);
    text = QStringLiteral("mine");
    MessageComposerModel &model = makeModel(composerInputs());
    model.shown();
    // Lets the first pull finish while the server has no draft, so the conflict can only come from
    // the later one.
    pumpEvents();
    // Typed on the iPad after the unsent text here, five minutes ago.
    clock.setNow(typedHere.addSecs(6 * 60));
    // Typed here at 15:00, on the iPad at 15:01, and the clock now reads 15:06, which gives the "5
    // min ago" below.
    serverDraft = RemoteDraft{.text = QStringLiteral("theirs"),
        .deviceId = QStringLiteral("ipad-1"),
        .deviceKind = DevicePlatform::ipad,
        .typedAt = typedHere.addSecs(60)};
    model.applicationBecameActive();
    pumpEvents();
    ASSERT_TRUE(drafts->conflicts().contains(QStringLiteral("thread:t1")));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("A different draft from your iPad, 5 min ago.")});
    // A fixed locale and time zone keep the text independent of the machine running the test.
    const std::optional<ComposerDraftBanner> banner = model.draftBanner(QLocale::c(), QTimeZone::utc());
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->kind, ComposerDraftBanner::Kind::conflict);
    EXPECT_EQ(banner->text, QStringLiteral("A different draft from your iPad, 5 min ago."));

    // A composer shown with the conflict there says nothing.
    makeModel(composerInputs()).shown();
    EXPECT_EQ(announcer.texts().size(), 1);

    // Joins the two drafts with a blank line, own text first, and settles the conflict.
    model.addBelowMine();
    EXPECT_EQ(text, QStringLiteral("mine\n\ntheirs"));
    EXPECT_FALSE(drafts->conflicts().contains(QStringLiteral("thread:t1")));
}

// A note from another device names that device on the same day. One from this device is left out
// on the same day, and notes from earlier days show the weekday whichever device wrote them.
TEST(ComposerDraftBanner, NotesReadByKindAndDevice)
{
    const QDateTime now(QDate(2026, 3, 4), QTime(15, 0), QTimeZone::utc()); // a Wednesday
    const QString key = QStringLiteral("thread:t1");
    struct Case
    {
        const char *name;
        QString deviceId;
        DevicePlatform kind;
        QDateTime typedAt;
        std::optional<QString> expected;
    };
    // Minutes are whole and at least one: 90 s and 59 s both read "1 min ago". Three hours before
    // 15:00 reads as the time, 12:00:00, and three days before Wednesday as Sunday.
    const Case cases[] = {
        {"another Mac, 90 s", QStringLiteral("other"), DevicePlatform::mac, now.addSecs(-90),
            QStringLiteral("Draft from your computer · 1 min ago")},
        {"another Mac, 59 s", QStringLiteral("other"), DevicePlatform::mac, now.addSecs(-59),
            QStringLiteral("Draft from your computer · 1 min ago")},
        {"another iPhone, 3 h", QStringLiteral("other"), DevicePlatform::iphone, now.addSecs(-3 * 3600),
            QStringLiteral("Draft from your iPhone · 12:00:00")},
        {"this device, 2 h", QStringLiteral("me"), DevicePlatform::mac, now.addSecs(-2 * 3600), std::nullopt},
        {"this device, yesterday", QStringLiteral("me"), DevicePlatform::mac, now.addDays(-1),
            QStringLiteral("Draft from Tuesday")},
        {"another device, last week", QStringLiteral("other"), DevicePlatform::ipad, now.addDays(-3),
            QStringLiteral("Draft from Sunday")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QHash<QString, DraftNote> notes{{key, DraftNote{c.deviceId, c.kind, c.typedAt}}};
        const std::optional<ComposerDraftBanner> banner =
            composerDraftBanner(key, {}, notes, QStringLiteral("me"), now, QLocale::c(), QTimeZone::utc());
        EXPECT_EQ(banner ? std::optional<QString>(banner->text) : std::nullopt, c.expected);
        // The symbol follows the device kind even where the text names only a weekday.
        if (banner) {
            EXPECT_EQ(banner->symbol, draftDeviceSymbol(c.kind));
        }
    }
    const QHash<QString, DraftNote> notes{{key, DraftNote{QStringLiteral("x"), DevicePlatform::mac, now}}};
    EXPECT_EQ(composerDraftBanner(std::nullopt, {}, notes, QStringLiteral("me"), now, QLocale::c(), QTimeZone::utc()),
        std::nullopt)
        << "no draft key, no banner";
}
