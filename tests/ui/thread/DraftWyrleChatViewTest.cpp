/*
 * Drives the screen for a thread that does not exist yet, from choosing an agent and people to
 * sending the first message. The fixture builds the view on fake services and plays the part of
 * its owner: participant changes reported by the view are recorded and fed back as new inputs, and
 * created threads are noted by id. The tests then read the state through the view's models and
 * child widgets. Work that finishes on a later event loop turn is waited for by pumping events
 * until a condition holds.
 */
#include "ui/thread/DraftWyrleChatView.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/message/MessageBubbleTestServices.h"
#include "tests/ui/thread/NewThreadScreenFixture.h"
#include "tools/fakebackend/Gate.h"
#include "ui/design/StonePalette.h"
#include "platform/runloop/RunLoopObservers.h"
#include "tests/services/appstate/QuietAppState.h"
#include "services/journeys/Journeys.h"
#include "services/streaming/ThreadTurnRecords.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RecordingSignposter.h"
#include "ui/composer/GrowingTextEditor.h"
#include "ui/composer/MessageComposer.h"
#include "ui/thread/NewThreadComposerView.h"
#include "ui/timeline/LocalWaitIndicator.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using test::composerMember;
using test::composerRole;
using test::composerWyrle;

class DraftWyrleChatViewTest : public test::NewThreadScreenFixture
{
protected:
    void SetUp() override
    {
        // The base is set up first, then the member list is filled in. uid-1 is the signed-in
        // user, and one name holds markup.
        NewThreadScreenFixture::SetUp();
        members = {composerMember(QStringLiteral("uid-1"), QStringLiteral("Me")),
            composerMember(QStringLiteral("u2"), QStringLiteral("<b>Ann</b>")),
            composerMember(QStringLiteral("u3"), QStringLiteral("Bob"))};
    }

    void TearDown() override
    {
        // The view uses services from the base fixture, so it has to go before they are torn down.
        view.reset();
        NewThreadScreenFixture::TearDown();
    }

    // Builds and shows a view and keeps it in the fixture, so the returned reference lasts until
    // view is reset or replaced. It does not record its inputs; sharedInputs() does, and the
    // participant callback relies on that.
    DraftWyrleChatView &showView(DraftWyrleChatView::Inputs inputs, ColorScheme scheme = ColorScheme::light)
    {
        // Assigning here would build the new view before deleting an old one. Tests that show a
        // second view therefore reset the first beforehand.
        view = std::make_unique<DraftWyrleChatView>(
            DraftWyrleChatView::Services{.composer = dependencies(),
                .submission = submissionDependencies(),
                .submitted = {.bubble = {.openDeepLink = {}, .services = bubbleServices.services()},
                    .clock = bubbleServices.clock,
                    .announcer = announcer},
                .editor = editorDependencies()},
            std::move(inputs),
            DraftWyrleChatView::Callbacks{
                .onParticipantUserIdsChange =
                    [this](const QSet<QString> &ids) {
                        // Reads view, which is assigned only after the constructor returns, so
                        // this callback depends on being called later than that.
                        participantChanges << ids;
                        // Starts from the last inputs, so the wyrle and its roles stay as they
                        // were and just the ids change.
                        DraftWyrleChatView::Inputs changed = lastInputs;
                        changed.participantUserIds = ids;
                        lastInputs = changed;
                        view->setInputs(changed);
                    },
                .onThreadCreated = [this](const Thread &thread) { handed << thread.id; },
            });
        appTheme.setScheme(scheme);
        view->setAutoFillBackground(true);
        view->resize(760, 560);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }

    // Gives one role without a named owner and one that belongs to u2, so filtering by the
    // signed-in user has something to drop. The result is also stored as the base for later
    // participant changes.
    DraftWyrleChatView::Inputs sharedInputs(QSet<QString> participants = {})
    {
        lastInputs = {.wyrle = composerWyrle(WyrleType::shared),
            .roles = {composerRole(QStringLiteral("r1"), QStringLiteral("Scout")),
                composerRole(QStringLiteral("r2"), QStringLiteral("Someone else's"), std::nullopt,
                    QStringLiteral("u2"))},
            .participantUserIds = std::move(participants)};
        return lastInputs;
    }

    MessageComposer *composer() const { return view->findChild<MessageComposer *>(QStringLiteral("MessageComposer")); }
    // Needs a shown view with a composer in it, since the looked-up pointer is used unchecked.
    GrowingTextEditor &editor() const { return composer()->editor(); }
    // Where the editor takes keys.
    QAbstractScrollArea *textField() const { return editor().findChild<QAbstractScrollArea *>(); }
    // Keys go to a scroll area inside the editor, so focus on any descendant counts too.
    bool editorHasFocus() const
    {
        const QWidget *focused = QApplication::focusWidget();
        return focused && (focused == &editor() || editor().isAncestorOf(focused));
    }
    QLabel *label(const char *name) const { return view->findChild<QLabel *>(QString::fromLatin1(name)); }
    // Asks whether the bubble would show if the view did, so the answer does not hang on the state
    // of the window.
    bool bubbleShown() const { return view->submittedView().isVisibleTo(view.get()); }
    QString bubbleText() const { return view->submittedView().bubble().inputs().message.content; }
    // The indicator has to exist even while hidden, because the lookup is used unchecked.
    bool sendingShown() const
    {
        return view->findChild<LocalWaitIndicator *>(QStringLiteral("draft-submitted-sending"))
            ->isVisibleTo(view.get());
    }

    // Declared before the view that uses it, so it is destroyed after it.
    test::MessageBubbleTestServices bubbleServices;
    std::unique_ptr<DraftWyrleChatView> view;
    DraftWyrleChatView::Inputs lastInputs;
};

TEST_F(DraftWyrleChatViewTest, OffersOnlyTheSignedInUsersAgentsInASharedWyrle)
{
    DraftWyrleChatView &screen = showView(sharedInputs());
    // Two roles went in and one comes out: r2, owned by u2, is left out.
    ASSERT_EQ(screen.composer().inputs().roles.size(), 1);
    EXPECT_EQ(screen.composer().inputs().roles.first().id, QStringLiteral("r1"));
    ASSERT_TRUE(composer());
    const MessageComposerInputs &inputs = composer()->model().inputs();
    EXPECT_EQ(inputs.recipient.agentName, QStringLiteral("Scout"));
    EXPECT_EQ(inputs.draftKey, QStringLiteral("new:w1"));
    EXPECT_FALSE(inputs.isDisabled);
    EXPECT_TRUE(inputs.takesVoiceOverFocus);
    EXPECT_EQ(inputs.threadId, std::nullopt);

    view.reset();
    // Signs the user out before the second view is built, so that view starts with nobody signed
    // in.
    backendUser.set(std::nullopt);
    DraftWyrleChatView &signedOut = showView(sharedInputs());
    EXPECT_TRUE(signedOut.composer().inputs().roles.isEmpty());
    EXPECT_TRUE(composer()->model().inputs().isDisabled);
    EXPECT_EQ(composer()->model().inputs().recipient.agentName, QStringLiteral("No agents available"));
    // Text is set first, so an empty message cannot be the reason that nothing is sent.
    signedOut.submission().setMessageText(QStringLiteral("hello"));
    composer()->model().send();
    // Gives a wrongly started send the chance to show itself before the checks.
    test::pumpEvents();
    EXPECT_FALSE(signedOut.submission().isCreatingThread());
    EXPECT_EQ(signedOut.submission().submittedText(), std::nullopt);
}

// Walks one view through writing, sending, failing, editing and sending again. The order matters,
// as each stage starts from the state the one before left behind.
TEST_F(DraftWyrleChatViewTest, ShowsTheFirstMessageWhileItGoesAndAfterItFails)
{
    // The standing reply is success. The first request is held and answered with a 500 instead, so
    // this reply serves the second send.
    creates().always(
        [](const fake::Request &) { return fake::Reply::json(test::composerThreadJson(QStringLiteral("t1")), 201); });
    DraftWyrleChatView &screen = showView(sharedInputs());
    // Qt gives keyboard focus only within the active window, so the wait below needs this.
    QApplication::setActiveWindow(view.get());
    ASSERT_TRUE(test::pumpUntil([this] { return editorHasFocus(); })) << "focused as soon as shown";
    EXPECT_FALSE(bubbleShown());
    test::grabAndSave(*view, QStringLiteral("DraftWyrleChatViewWriting"));

    // Held until the grab of the sending state is taken.
    const auto gate = creates().hold();
    // Typed as real key events into the inner widget. The markup in the text has to come through
    // unchanged in the model and the bubble.
    QTest::keyClicks(textField(), QStringLiteral("Plan the launch <i>today</i>"));
    EXPECT_EQ(screen.submission().messageText(), QStringLiteral("Plan the launch <i>today</i>"));
    QTest::mouseClick(view->findChild<QAbstractButton *>(QStringLiteral("composer-send")), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return screen.submission().isCreatingThread(); }));
    EXPECT_TRUE(bubbleShown());
    EXPECT_EQ(bubbleText(), QStringLiteral("Plan the launch <i>today</i>"));
    EXPECT_TRUE(sendingShown());
    // While the request runs the words live in the bubble and the editor is empty; after the
    // failure they are back in the editor.
    EXPECT_TRUE(editor().text().isEmpty());
    EXPECT_TRUE(composer()->model().inputs().isDisabled);
    test::grabAndSave(*view, QStringLiteral("DraftWyrleChatViewSending"));

    // The view can show the sending state before the request has reached the backend, so the
    // arrival is awaited separately.
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    gate->release(fake::Reply::json(QJsonObject(), 500));
    ASSERT_TRUE(test::pumpUntil([&] { return !screen.submission().isCreatingThread(); }));
    EXPECT_TRUE(bubbleShown());
    EXPECT_FALSE(sendingShown());
    EXPECT_TRUE(label("new-thread-error")->isVisibleTo(view.get()));
    EXPECT_EQ(label("new-thread-error")->text(),
        QStringLiteral("Failed to start thread: The thread could not be started. Your message is still available."));
    EXPECT_EQ(editor().text(), QStringLiteral("Plan the launch <i>today</i>"));
    test::grabAndSave(*view, QStringLiteral("DraftWyrleChatViewFailed"));

    // New words do not hide what failed; the bubble goes once a send starts.
    screen.composerView().editor().model().textEdited(QStringLiteral("Plan the launch now"));
    EXPECT_EQ(screen.submission().messageText(), QStringLiteral("Plan the launch now"));
    EXPECT_EQ(bubbleText(), QStringLiteral("Plan the launch <i>today</i>"));
    // No gate is held now, so the standing 201 reply answers with thread t1.
    screen.composerView().editor().model().send();
    // Comparing the whole list also shows that the failed attempt handed over no thread.
    ASSERT_TRUE(test::pumpUntil([&] { return handed == QStringList{QStringLiteral("t1")}; }));
    EXPECT_FALSE(bubbleShown());
    EXPECT_FALSE(label("new-thread-error")->isVisibleTo(view.get()));
}

TEST_F(DraftWyrleChatViewTest, IncludedPeopleShowAsChipsAndInTheMenu)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        // The previous view goes before the next scheme is set. After the last pass the dark view
        // stays, and the rest of the test works on it.
        view.reset();
        showView(sharedInputs({QStringLiteral("U2")}), scheme);
        // The people are loaded asynchronously, and the menu and chips checked below depend on
        // them.
        ASSERT_TRUE(test::pumpUntil([this] { return view->composer().wyrleMembers() == members; }));
        auto *menuButton = view->findChild<QToolButton *>(QStringLiteral("include-people"));
        ASSERT_TRUE(menuButton);
        EXPECT_EQ(menuButton->text(), QStringLiteral("1 included"));
        EXPECT_EQ(menuButton->accessibleName(), QStringLiteral("Include people in this thread"));
        const QList<QAction *> items = menuButton->menu()->actions();
        // Three members less uid-1 leave u2 at index 0 and u3 at index 1. The included id was
        // given as "U2", which still ticks u2.
        ASSERT_EQ(items.size(), 2) << "everyone but the signed-in user";
        EXPECT_TRUE(items[0]->isChecked()) << "the check mark ignores letter case";
        EXPECT_FALSE(items[1]->isChecked());
        ASSERT_EQ(view->findChildren<QWidget *>(QStringLiteral("draft-participant-chip")).size(), 1);
        // Widgets added to a shown layout show on a later turn.
        ASSERT_TRUE(test::pumpUntil([this] {
            return view->findChild<QWidget *>(QStringLiteral("draft-participant-chip"))->isVisible()
                && view->findChild<QToolButton *>(QStringLiteral("include-people"))->isVisible();
        }));
        test::grabAndSave(*view,
            scheme == ColorScheme::dark ? QStringLiteral("DraftWyrleChatViewPeopleDark")
                                        : QStringLiteral("DraftWyrleChatViewPeopleLight"));
    }

    // The chip's remove button takes the id away, whatever its case.
    QTest::mouseClick(view->findChild<QAbstractButton *>(QStringLiteral("draft-participant-remove")), Qt::LeftButton);
    // The fixture's callback records the new set and hands it back to the view, which is what
    // makes the chip go.
    ASSERT_TRUE(test::pumpUntil([this] { return !participantChanges.isEmpty(); }));
    EXPECT_TRUE(participantChanges.last().isEmpty());
    ASSERT_TRUE(test::pumpUntil(
        [this] { return view->findChildren<QWidget *>(QStringLiteral("draft-participant-chip")).isEmpty(); }));

    auto *menuButton = view->findChild<QToolButton *>(QStringLiteral("include-people"));
    menuButton->menu()->actions()[1]->trigger();
    // One change came from the chip and one from the menu, so showing the two views reported none
    // of its own.
    ASSERT_TRUE(test::pumpUntil([this] { return participantChanges.size() == 2; }));
    // Holds u3 alone because the emptied set had been fed back before the menu was used.
    EXPECT_EQ(participantChanges.last(), QSet<QString>{QStringLiteral("u3")});
    EXPECT_EQ(menuButton->text(), QStringLiteral("1 included"));
}

} // namespace
} // namespace quorell
