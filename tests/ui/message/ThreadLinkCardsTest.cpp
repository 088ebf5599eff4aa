/*
 * Checks which thread links in a message's text turn into cards, what those cards show and what a
 * click hands back. The fixture is both the local store and the remote: the context's callbacks
 * read its lists, log fetched ids in asked and log opened threads in opened. place() puts the
 * widget into a real window, and because cards can arrive after a fetch, the tests wait for a
 * condition and then pump events before they count.
 */
#include "ui/message/ThreadLinkCards.h"

#include "base/error/AreaError.h"
#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/StonePalette.h"
#include "ui/message/LinkPreviewLineLabel.h"

#include <QtCore/QTimeZone>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

const QString kThreadCardStored = u"0f8fad5b-d9cb-469f-a165-70867728950e"_qs;
const QString kThreadCardRemote = u"7c9e6679-7425-40de-944b-e07fc1f90ae7"_qs;
const QString kThreadCardMissing = u"9b2e1f4a-1d2c-4e5f-8a9b-0c1d2e3f4a5b"_qs;
const QString kThreadCardOrphan = u"11111111-2222-4333-8444-555555555555"_qs;

class ThreadCardNotFound final : public AreaError<>
{
public:
    QString typeName() const override { return u"NotFound"_qs; }
    QString message() const override { return u"Not found."_qs; }
};

// Takes remote and threadId by value so the coroutine frame owns its copies; asked stays a pointer
// because the test has to see the entries.
QCoro::Task<Thread> threadCardFakeFetch(QHash<QString, Thread> remote, QString threadId, QList<QString> *asked)
{
    // Logged before the lookup, so ids that end in ThreadCardNotFound are counted as asked for
    // too.
    asked->append(threadId);
    const auto found = remote.constFind(threadId);
    if (found == remote.cend())
        throw ThreadCardNotFound();
    co_return *found;
}

Thread threadCardSample(const QString &id, std::optional<QString> title, std::optional<QString> wyrleId,
    const QDateTime &last)
{
    Thread thread;
    thread.id = id;
    thread.title = std::move(title);
    thread.wyrleId = std::move(wyrleId);
    thread.createdAt = last.addDays(-30);
    thread.lastMessageAt = last;
    return thread;
}

class ThreadLinkCardsTest : public ::testing::Test
{
protected:
    ThreadLinkCardsTest()
    {
        Wyrle home;
        home.id = u"w-home"_qs;
        home.name = u"Home"_qs;
        home.isDefault = true;
        Wyrle studio;
        studio.id = u"w-studio"_qs;
        studio.name = u"Studio"_qs;
        // The default wyrle stands second on purpose of the check: a card that fell back to the
        // first entry would read "Studio" where the test expects "Home".
        wyrles = {studio, home};
        stored = {threadCardSample(kThreadCardStored, u"Trip planning"_qs, u"w-studio"_qs, now.addSecs(-3600))};
        remote.insert(kThreadCardRemote,
            threadCardSample(kThreadCardRemote, std::nullopt, std::nullopt, now.addDays(-3)));
        // Its wyrle id matches neither entry in wyrles, which is what keeps this thread without a
        // card until a test adds w-unknown.
        remote.insert(kThreadCardOrphan,
            threadCardSample(kThreadCardOrphan, u"Gone wyrle"_qs, u"w-unknown"_qs, now.addDays(-400)));
    }

    // The callbacks capture the fixture and read its members at call time, so a test can change
    // wyrles or stored after the widget is made. observeWyrles is left empty, so such a change
    // does not announce itself and the test has to call setContent().
    ThreadLinkCardsContext context()
    {
        return ThreadLinkCardsContext{
            .storedThreads = [this] { return stored; },
            .wyrles = [this] { return wyrles; },
            .fetchThread = [this](QString threadId,
                               CancellationToken) { return threadCardFakeFetch(remote, std::move(threadId), &asked); },
            .openThread = [this](const Thread &thread) { opened.append(thread); },
            .now = [this] { return now; },
            .observeWyrles = {},
        };
    }

    ThreadLinkCards &place(const QString &content)
    {
        window.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&window);
        auto *cards = new ThreadLinkCards(content, context());
        column->addWidget(cards);
        column->addStretch();
        window.resize(520, 300);
        window.show();
        // EXPECT rather than ASSERT, because ASSERT macros return without a value and this method
        // returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return *cards;
    }
    QList<QWidget *> cardsIn(ThreadLinkCards &cards)
    {
        // Cards replaced by a rebuild are hidden until deleted.
        QList<QWidget *> shown;
        for (QWidget *card : cards.findChildren<QWidget *>(u"ThreadLinkCard"_qs)) {
            if (!card->isHidden())
                shown.append(card);
        }
        return shown;
    }

    QDateTime now = QDateTime(QDate(2025, 6, 12), QTime(15, 0), QTimeZone::systemTimeZone());
    QList<Wyrle> wyrles;
    QList<Thread> stored;
    QHash<QString, Thread> remote;
    QList<QString> asked;
    QList<Thread> opened;
    test::AppTheme appTheme;
    // Declared last, so it is destroyed first: the cards it owns go while the lists and the theme
    // their callbacks may use still exist.
    QWidget window;
};

TEST_F(ThreadLinkCardsTest, StoredAndFetchedThreadsGetCardsAndUnknownOnesLeaveNoTrace)
{
    // Four links in the order stored, missing, remote, orphan. The first three are taken, so the
    // missing thread uses up a place although it ends up with no card, and the orphan is not even
    // fetched.
    const QString text = u"Compare quorell://threads/"_qs + kThreadCardStored + u", quorell://threads/"_qs
        + kThreadCardMissing + u" and quorell://threads/"_qs + kThreadCardRemote + u". Also quorell://threads/"_qs
        + kThreadCardOrphan;
    ThreadLinkCards &cards = place(text);
    EXPECT_EQ(cards.threadIds().size(), 3); // the fourth link is beyond the limit
    EXPECT_TRUE(QTest::qWaitFor([this, &cards] { return cardsIn(cards).size() == 2; }));
    // Reaching two cards ends the wait at once; the extra pump gives a wrong third card the chance
    // to appear before the count is taken again.
    test::pumpEvents();
    // The stored thread is not fetched; the missing one is asked for and shows nothing.
    EXPECT_EQ(asked, (QList<QString>{kThreadCardMissing, kThreadCardRemote}));

    const QList<QWidget *> shown = cardsIn(cards);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0]->property("threadId").toString(), kThreadCardStored);
    EXPECT_LE(shown[0]->width(), 360);
    const auto *storedWyrle = shown[0]->findChild<LinkPreviewLineLabel *>(u"threadLinkCardWyrleLine"_qs);
    // Only the start of the line is compared, that is, the wyrle name and the middle dot; what
    // follows is left open.
    EXPECT_TRUE(storedWyrle->text().startsWith(u"Studio \u00b7 "_qs)) << storedWyrle->text().toStdString();

    // Untitled, without a wyrle: shown under the default wyrle, opened with its id filled in.
    const auto *untitled = shown[1]->findChild<LinkPreviewLineLabel *>(u"threadLinkCardTitle"_qs);
    EXPECT_EQ(untitled->text(), u"Untitled"_qs);
    auto *open = shown[1]->findChild<QAbstractButton *>(u"threadLinkCardOpen"_qs);
    EXPECT_EQ(open->accessibleName(), u"Open Untitled"_qs);
    const auto *remoteWyrle = shown[1]->findChild<LinkPreviewLineLabel *>(u"threadLinkCardWyrleLine"_qs);
    EXPECT_TRUE(remoteWyrle->text().startsWith(u"Home \u00b7 "_qs));
    test::grabAndSave(window, u"ThreadLinkCards"_qs);

    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].id, kThreadCardRemote);
    // The fetched thread had no wyrle id. The click hands over the thread with the default wyrle's
    // id, so the receiver need not resolve it again.
    EXPECT_EQ(opened[0].wyrleId, u"w-home"_qs);
}

TEST_F(ThreadLinkCardsTest, AThreadWhoseWyrleIsUnknownShowsNoCardUntilTheWyrleArrives)
{
    ThreadLinkCards &cards = place(u"quorell://threads/"_qs + kThreadCardOrphan);
    EXPECT_TRUE(QTest::qWaitFor([this] { return asked.size() == 1; }));
    // The fetch answered at once: the cards are as they stay once the
    // posted layout and deletions are through.
    test::pumpEvents();
    EXPECT_TRUE(cardsIn(cards).isEmpty());
    // With no card to show, the widget must take up no room under the message.
    EXPECT_EQ(cards.height(), 0);

    Wyrle later;
    later.id = u"w-unknown"_qs;
    later.name = u"Later"_qs;
    wyrles.append(later);
    // What the store's wyrle change triggers: the card is built again, not fetched again.
    cards.setContent(u"again quorell://threads/"_qs + kThreadCardOrphan + u" and quorell://threads/"_qs
        + kThreadCardStored);
    EXPECT_TRUE(QTest::qWaitFor([this, &cards] { return cardsIn(cards).size() == 2; }));
    // The count stays at 1 for two reasons: the orphan's earlier answer is reused, and the newly
    // linked stored thread needs no fetch.
    EXPECT_EQ(asked.size(), 1);
}

} // namespace
} // namespace quorell
