/*
 * Puts a real MessageComposer into an exposed window and checks what it shows, what it hands to
 * its owner and what text is left. A test prepares the inputs, opens the window with showComposer,
 * then acts by key, click or model call and pumps events before it looks at results that arrive
 * later. In the tests with echoing inputs an edit travels in a circle: the composer calls
 * setMessageText, which stores the value in `text` and `current` and passes `current` back through
 * setInputs. A send stays in flight until answerSend gives its result, so a test can act in
 * between.
 */
#include "ui/composer/MessageComposer.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/composer/MessageComposerFixture.h"
#include "tests/ui/composer/ClaudeControlsTestSupport.h"
#include "ui/composer/ComposerDraftBannerView.h"
#include "ui/composer/ComposerListeningRow.h"
#include "ui/composer/ComposerMentionPanel.h"
#include "ui/composer/GrowingTextEditor.h"
#include "ui/composer/ComposerSlotStyle.h"
#include "ui/composer/PendingAttachmentsStrip.h"
#include "viewmodels/composer/ComposerMentions.h"
#include "ui/design/StonePalette.h"
#include "ui/focus/FocusedValues.h"
#include "ui/shell/ShellCommandKeys.h"
#include "viewmodels/composer/ComposerAttachments.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QTextEdit>
#include <QtTest/QTest>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include <chrono>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <any>

namespace quorell::test {
namespace {

// A composer shown in a window of the given width.
class MessageComposerTest : public MessageComposerFixture
{
protected:
    // The window goes before the base fixture is torn down, because the composer inside it was
    // built on that fixture's dependencies. A test that opened no window leaves a null pointer,
    // which delete ignores.
    void TearDown() override
    {
        delete window;
        MessageComposerFixture::TearDown();
    }

    // `width` is the room for the composer, not the window: the layout takes 16 on the left and 16
    // on the right, so 560 gives a window of 592. A second call overwrites `window` without
    // deleting it, so a test that opens another one deletes the first itself.
    MessageComposer &showComposer(const MessageComposerInputs &inputs, int width = 560)
    {
        window = new QWidget;
        window->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(16, 16, 16, 16);
        // The dependencies are taken here, so a test sets up what they carry, such as uploadFile,
        // before it calls showComposer.
        composer = new MessageComposer(composerDependencies(), window);
        composer->setInputs(inputs);
        // The stretch takes the spare height and keeps the composer at the bottom. That leaves
        // room above the card for the mention panel, and makes a change in the card's height show
        // as a moved top edge.
        layout->addStretch(1);
        layout->addWidget(composer);
        window->resize(width + 32, 360);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        pumpEvents();
        return *composer;
    }

    // Gives null when there is no such label. `shown` accepts that as not visible, but reading the
    // text of the result needs a label that exists.
    QLabel *label(const char *name) const { return composer->findChild<QLabel *>(QLatin1StringView(name)); }
    QAbstractButton *button(const char *name) const
    {
        return composer->findChild<QAbstractButton *>(QLatin1StringView(name));
    }
    QTextEdit &field() const { return *composer->findChild<QTextEdit *>(QStringLiteral("composer")); }
    // The owner answers every edit by passing its text back, as the screens do.
    MessageComposerInputs echoingInputs()
    {
        // The callback reads `current` when an edit happens, not when it is made. A test therefore
        // has to store the result in `current` before it shows the composer, or the first edit
        // would hand back inputs without this callback.
        MessageComposerInputs inputs = composerInputs();
        inputs.setMessageText = [this](const QString &value) {
            text = value;
            current.messageText = value;
            composer->setInputs(current);
        };
        return inputs;
    }
    // Sends one half of a key stroke, so that a test can hold a key down while the clock moves on.
    // The event goes straight to the field, whether or not it has the focus.
    void key(QEvent::Type type, int code)
    {
        // A held Space carries its character as a real one does. Without it, the check that
        // holding Space types nothing would pass even if the editor let the key through.
        const QString typed = code == Qt::Key_Space ? QStringLiteral(" ") : QString();
        QKeyEvent event(type, code, Qt::NoModifier, typed);
        QApplication::sendEvent(&field(), &event);
    }
    // A file in a temporary folder, uploaded as a record with its name as id.
    QUrl uploadableFile(const QString &name)
    {
        // `out` closes when the function returns, which flushes the content before the URL is
        // used. The file lives as long as `folder`, that is, to the end of the test.
        QFile out(folder.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("content");
        return QUrl::fromLocalFile(out.fileName());
    }
    // Has to run before showComposer, since the composer is built with the upload function of that
    // moment.
    void uploadByName()
    {
        // The coroutine owns its parameters because they are passed by value, but it reaches
        // `this` through the closure, which has to outlive a running upload.
        uploadFile = [this](QByteArray, QString fileName, QString mimeType, QString userId,
                         CancellationToken) -> QCoro::Task<FileAttachmentDetail> {
            // One entry per upload, name and user together, as in "notes.txt uid-1". It shows both
            // that the upload ran once and for whom.
            uploads.append(fileName + QLatin1Char(' ') + userId);
            FileAttachmentDetail detail = attachment(fileName);
            detail.name = fileName;
            detail.mimeType = mimeType;
            co_return detail;
        };
    }
    // Reads the ids off the remove buttons: "attachment-remove-notes.txt" becomes "notes.txt".
    // Buttons that are hidden, or lie in a hidden strip, are left out, so an empty list means that
    // no card can be seen.
    QStringList stripCards() const
    {
        QStringList names;
        const QString remove = QStringLiteral("attachment-remove-");
        for (auto *button : composer->findChild<PendingAttachmentsStrip *>()->findChildren<QAbstractButton *>()) {
            if (button->isVisibleTo(window) && button->objectName().startsWith(remove))
                names.append(button->objectName().mid(remove.size()));
        }
        return names;
    }

    // The owner's state in the echoing tests. A callback changes it first and then passes it to
    // setInputs, so later edits keep the change.
    MessageComposerInputs current;
    QTemporaryDir folder;
    QStringList uploads;
    // A hidden parent counts as hidden too, while null counts as not shown. A row may therefore be
    // either absent or merely hidden when a test expects not to see it.
    bool shown(const QWidget *widget) const { return widget && widget->isVisibleTo(window); }

    test::AppTheme appTheme;
    // Owns the composer as its child. Deleting it leaves `composer` dangling until the next
    // showComposer.
    QWidget *window = nullptr;
    MessageComposer *composer = nullptr;
};

TEST_F(MessageComposerTest, TheNoticesStackAboveTheCardAndThePlaceholderFollowsTheText)
{
    // The failure is recorded before the composer exists, so it has to show from the first inputs
    // on, without a change to announce it.
    manager->records().setQueueFailures(
        {{QStringLiteral("t1"), QStringLiteral("Couldn't send the queued message <b>x</b>.")}});
    MessageComposerInputs inputs = composerInputs();
    inputs.replyingToPreview = QStringLiteral("The earlier message");
    inputs.allowsAttachments = true;
    MessageComposer &view = showComposer(inputs);
    EXPECT_TRUE(shown(label("composer-queue-failure")));
    // A QLabel guesses the format by default and would draw the <b> in this message as bold. Plain
    // text shows what the message holds, letter by letter.
    EXPECT_EQ(label("composer-queue-failure")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(shown(view.findChild<QWidget *>(QStringLiteral("ComposerReplyBanner"))));
    EXPECT_FALSE(shown(view.findChild<PendingAttachmentsStrip *>()));
    EXPECT_TRUE(shown(label("composer-placeholder")));
    EXPECT_EQ(label("composer-placeholder")->text(), QStringLiteral("Message"));
    EXPECT_FALSE(shown(label("composer-blocker-notice")));
    grabAndSave(*window, QStringLiteral("MessageComposer"));

    // A blocker: with an empty text the placeholder says it, with text the notice does.
    int fixes = 0;
    inputs.sendBlocker = ComposerSendBlocker{.message = QStringLiteral("Connect an AI to send to an agent."),
        .actionLabel = QStringLiteral("Connect…"),
        .action = [&fixes] { ++fixes; }};
    view.setInputs(inputs);
    // The placeholder is a shorter wording than the blocker's message, so the two are not compared
    // with each other.
    EXPECT_EQ(label("composer-placeholder")->text(), QStringLiteral("Connect an AI to send"));
    EXPECT_FALSE(shown(label("composer-blocker-notice")));
    EXPECT_FALSE(shown(button("composer-mic")));
    EXPECT_FALSE(shown(view.findChild<QWidget *>(QStringLiteral("ComposerRecipientRow"))));
    // These inputs do not echo, so the test plays the owner and hands in the new text itself.
    inputs.messageText = QStringLiteral("hi");
    view.setInputs(inputs);
    EXPECT_FALSE(shown(label("composer-placeholder")));
    EXPECT_TRUE(shown(label("composer-blocker-notice")));
    EXPECT_FALSE(shown(button("composer-send")));
    ASSERT_TRUE(shown(button("composer-provider-setup")));
    EXPECT_EQ(qobject_cast<ComposerSlotButton *>(button("composer-provider-setup"))->label(),
        QStringLiteral("Connect…"));
    // Return is tried with text in the field, the case in which it would otherwise send. The later
    // count of one fix also shows that Return did not run the blocker's action.
    QTest::keyClick(&field(), Qt::Key_Return);
    QTest::mouseClick(button("composer-provider-setup"), Qt::LeftButton);
    pumpEvents();
    EXPECT_TRUE(sent.isEmpty()) << "a blocker sends nothing";
    EXPECT_EQ(fixes, 1);
    // Appended to the model directly, with no upload. The strip has to appear at once, as the
    // check comes before the events are pumped.
    view.model().attachments().append(attachment(QStringLiteral("a")));
    EXPECT_TRUE(shown(view.findChild<PendingAttachmentsStrip *>()));
    pumpEvents();
    grabAndSave(*window, QStringLiteral("MessageComposerBlocked"));
}

TEST_F(MessageComposerTest, ReturnOrTheSendSlotHandsTheSendToTheOwner)
{
    text = QStringLiteral("hello");
    showComposer(composerInputs());
    QTest::mouseClick(button("composer-send"), Qt::LeftButton);
    pumpEvents();
    ASSERT_EQ(sent.size(), 1);
    // The request is already in `sent`, but its result is open until answerSend, and the slot
    // stays disabled for that time.
    EXPECT_FALSE(button("composer-send")->isEnabled()) << "a send in flight";
    answerSend(true);
    EXPECT_TRUE(button("composer-send")->isEnabled());
}

TEST_F(MessageComposerTest, TypingThenReturnSendsOnceAndTheFieldKeepsTheKeyboard)
{
    current = echoingInputs();
    MessageComposer &view = showComposer(current);
    view.focusEditor();
    // Five letters make five rounds through the owner. A setInputs arriving in the middle of
    // typing must not move the cursor or drop a letter, or the text would not end as "hello".
    QTest::keyClicks(&field(), QStringLiteral("hello"));
    EXPECT_EQ(text, QStringLiteral("hello"));
    EXPECT_FALSE(shown(label("composer-placeholder")));
    grabAndSave(*window, QStringLiteral("MessageComposerTyped"));
    // Both strokes come before any events are pumped, so the second one meets the first send still
    // in flight.
    QTest::keyClick(&field(), Qt::Key_Return);
    QTest::keyClick(&field(), Qt::Key_Return);
    pumpEvents();
    ASSERT_EQ(sent.size(), 1) << "the second Return waits for the first send";
    EXPECT_EQ(text, QStringLiteral("hello")) << "no newline typed";
    answerSend(true);
    EXPECT_TRUE(field().hasFocus());
}

TEST_F(MessageComposerTest, AttachedFilesShowInTheStripAndOnlyTheSentOnesLeave)
{
    uploadByName();
    current = echoingInputs();
    current.allowsAttachments = true;
    // Set in both places, so that the owner's text and the inputs agree from the start.
    current.messageText = text = QStringLiteral("with files");
    MessageComposer &view = showComposer(current);
    ASSERT_TRUE(button("composer-attach")->isEnabled());
    ASSERT_NE(view.model().uploads(), nullptr);
    view.model().uploads()->attachPastedItems({uploadableFile(QStringLiteral("notes.txt"))}, {});
    // The upload finishes later, and Return pressed before that would find no file to send.
    ASSERT_TRUE(pumpUntil([&] { return view.model().attachments().attachments().size() == 1; }));
    pumpEvents();
    EXPECT_EQ(uploads, QStringList{QStringLiteral("notes.txt uid-1")});
    EXPECT_TRUE(shown(view.findChild<PendingAttachmentsStrip *>()));
    EXPECT_EQ(stripCards(), QStringList{QStringLiteral("notes.txt")});
    grabAndSave(*window, QStringLiteral("MessageComposerAttachments"));

    QTest::keyClick(&field(), Qt::Key_Return);
    pumpEvents();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(idsOf(sent[0]), QStringList{QStringLiteral("notes.txt")});
    // Attached while the send is in flight: it stays.
    view.model().uploads()->attachPastedItems({uploadableFile(QStringLiteral("later.txt"))}, {});
    // Both files are present before the send is answered. Of notes.txt and later.txt only the
    // first was in the send, so taking it off leaves later.txt.
    ASSERT_TRUE(pumpUntil([&] { return view.model().attachments().attachments().size() == 2; }));
    answerSend(true);
    EXPECT_EQ(idsOf(view.model().attachments().attachments()), QStringList{QStringLiteral("later.txt")});
    EXPECT_EQ(stripCards(), QStringList{QStringLiteral("later.txt")});

    // Without an upload function nothing can be attached.
    delete window;
    // Cleared before the new composer is built, which then has no uploads object at all. Allowing
    // attachments in the inputs is not enough to enable the button.
    uploadFile = {};
    showComposer(current);
    EXPECT_FALSE(button("composer-attach")->isEnabled());
    EXPECT_EQ(composer->model().uploads(), nullptr);
}

TEST_F(MessageComposerTest, HoldingSpaceRecordsAndTheListeningRowTakesTheEditorsPlace)
{
    using namespace std::chrono_literals;
    QStringList voice;
    current = echoingInputs();
    // The composer only asks for a recording. It shows one when the owner sends back
    // isRecordingVoice, which is why these callbacks change `current` and pass it on.
    current.onVoiceRecordStart = [&] {
        voice.append(QStringLiteral("start"));
        current.isRecordingVoice = true;
        composer->setInputs(current);
    };
    current.onVoiceRecordStop = [&] {
        voice.append(QStringLiteral("stop"));
        current.isRecordingVoice = false;
        composer->setInputs(current);
    };
    current.onVoiceRecordCancel = [&] {
        voice.append(QStringLiteral("cancel"));
        current.isRecordingVoice = false;
        composer->setInputs(current);
    };
    MessageComposer &view = showComposer(current);
    const int editorTop = view.editor().mapTo(window, QPoint()).y();
    view.focusEditor();
    key(QEvent::KeyPress, Qt::Key_Space);
    // Moves the test's clock, not real time, far enough for the press to count as a hold. The
    // events pumped next let the start be reported.
    clock.advance(300ms);
    pumpEvents();
    EXPECT_EQ(voice, QStringList{QStringLiteral("start")});
    auto *row = view.findChild<ComposerListeningRow *>();
    EXPECT_TRUE(shown(row));
    EXPECT_FALSE(shown(&view.editor()));
    EXPECT_FALSE(shown(label("composer-placeholder")));
    EXPECT_TRUE(row->hint().contains(QStringLiteral("Space"))) << row->hint().toStdString();
    EXPECT_TRUE(button("composer-mic")->isEnabled());
    EXPECT_FALSE(button("composer-send")->isEnabled()) << "nothing is sent while recording";
    // The composer sits at the window's bottom, so a listening row taller or lower than the editor
    // would shift this position.
    EXPECT_EQ(view.editor().mapTo(window, QPoint()).y(), editorTop) << "the card keeps its height";
    grabAndSave(*window, QStringLiteral("MessageComposerRecording"));
    key(QEvent::KeyRelease, Qt::Key_Space);
    pumpEvents();
    EXPECT_EQ(voice, (QStringList{QStringLiteral("start"), QStringLiteral("stop")}));
    EXPECT_FALSE(shown(row));
    EXPECT_TRUE(shown(&view.editor()));
    EXPECT_EQ(text, QString()) << "the held Space typed nothing";

    // The mic starts one, Escape discards it.
    QTest::mouseClick(button("composer-mic"), Qt::LeftButton);
    EXPECT_TRUE(shown(row));
    // The key goes to the text field although the listening row has taken its place, so Escape has
    // to work from there.
    QTest::keyClick(&field(), Qt::Key_Escape);
    pumpEvents();
    EXPECT_EQ(voice.last(), QStringLiteral("cancel"));
    EXPECT_FALSE(shown(row));
}

TEST_F(MessageComposerTest, TypingAnAtOpensTheSuggestionsAndAClickInsertsTheName)
{
    Role planner;
    planner.id = QStringLiteral("r1");
    planner.name = QStringLiteral("Planner");
    planner.iconSymbol = QStringLiteral("sparkles");
    planner.iconTint = QStringLiteral("moss");
    current = echoingInputs();
    current.mentionableRoles = {planner};
    MessageComposer &view = showComposer(current);
    view.focusEditor();
    QTest::keyClicks(&field(), QStringLiteral("Ask @pl"));
    pumpEvents();
    ComposerMentionPanel *panel = view.mentionPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return panel->isVisible(); }));
    auto *card = view.findChild<QWidget *>(QStringLiteral("composer-card"));
    // QRect's bottom() is the last row inside, so 1 is added to get the first row below it. A
    // panel at 100 with a height of 60 has its bottom at 159, and the card then starts at 159 + 1
    // + 8 = 168.
    EXPECT_EQ(panel->geometry().bottom() + 1 + 8, card->mapTo(window, QPoint()).y()) << "8 above the card";
    EXPECT_EQ(panel->width(), card->width());
    grabAndSave(*window, QStringLiteral("MessageComposerMentions"));
    auto *row = panel->findChild<QAbstractButton *>(QStringLiteral("mentionAgent"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    pumpEvents();
    // The name replaces the typed "@pl" and brings a space, so the next word can follow directly.
    // The owner's text and the editor's are both checked, since the insertion has to reach the two
    // of them.
    EXPECT_EQ(text, QStringLiteral("Ask @Planner "));
    EXPECT_EQ(view.editor().text(), QStringLiteral("Ask @Planner "));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(field().hasFocus());

    // A taken send closes a panel still open.
    QTest::keyClicks(&field(), QStringLiteral("@"));
    ASSERT_TRUE(pumpUntil([&] { return panel->isVisible(); }));
    QTest::keyClick(&field(), Qt::Key_Return);
    pumpEvents();
    answerSend(true);
    EXPECT_FALSE(view.model().mentions().state().showSuggestions);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(MessageComposerTest, TheRecipientRowTheClaudeNoticeAndTheHandoffFailureShowAboveAndBelow)
{
    ClaudeControlsLog log;
    Role ada;
    ada.id = QStringLiteral("ada");
    ada.name = QStringLiteral("Ada");
    current = echoingInputs();
    current.recipient = ComposerRecipient{.agentName = QStringLiteral("Ada"), .agent = ada};
    current.recipient.claude = claudeControlsMacValue(log, "dont_ask");
    current.recipient.handoffs = ComposerHandoffs{};
    current.recipient.handoffs->failed = true;
    current.messageText = text = QStringLiteral("Tidy the site folder");
    MessageComposer &view = showComposer(current);
    EXPECT_TRUE(shown(view.findChild<QWidget *>(QStringLiteral("ComposerRecipientRow"))));
    EXPECT_TRUE(shown(view.findChild<QWidget *>(QStringLiteral("HandoffFailureLine"))));
    // The expected notice comes from the same value the composer was given, so the test holds
    // whether or not there is one: without a notice the label must stay hidden.
    const std::optional<QString> notice = current.recipient.claude->dontAskNotice();
    EXPECT_EQ(shown(label("composer-claude-notice")), notice.has_value());
    if (notice) {
        EXPECT_EQ(label("composer-claude-notice")->text(), *notice);
    }
    grabAndSave(*window, QStringLiteral("MessageComposerRecipient"));
}

TEST_F(MessageComposerTest, TheThreadMenusStopIsPublishedWhileAnAgentRuns)
{
    int stops = 0;
    MessageComposerInputs inputs = composerInputs();
    inputs.onStop = [&stops] { ++stops; };
    MessageComposer &view = showComposer(inputs);
    // The lookup starts at the editor, and null means that nothing is published under this name.
    // The command must be absent before a run, not present and idle.
    EXPECT_EQ(focus::find(&view.editor(), StopTurnKey::name), nullptr);
    inputs.isAgentRunning = true;
    view.setInputs(inputs);
    const std::any *published = focus::find(&view.editor(), StopTurnKey::name);
    ASSERT_NE(published, nullptr);
    // The cast needs the exact type and throws on another. It copies the function out, so the call
    // does not depend on the published value staying in place.
    const auto stop = std::any_cast<StopTurnKey::Value>(*published);
    stop();
    EXPECT_EQ(stops, 1);
    inputs.isAgentRunning = false;
    view.setInputs(inputs);
    EXPECT_EQ(focus::find(&view.editor(), StopTurnKey::name), nullptr);
}

TEST_F(MessageComposerTest, AConflictOffersBothChoicesAndWrapsWhenNarrow)
{
    const QDateTime typedHere(QDate(2026, 3, 4), QTime(15, 0), QTimeZone::utc());
    // The clock stands at 15:00 while the first composer opens with the local text. The server's
    // draft is later typed at 15:01 and looked at from 15:03, which makes the "2 min ago" of the
    // banner.
    clock.setNow(typedHere);
    for (const int width : {560, 240}) {
        SCOPED_TRACE(width);
        delete window;
        text = QStringLiteral("mine");
        MessageComposer &view = showComposer(composerInputs(), width);
        // Only the first round makes the draft and reports the app as active. The second composer
        // finds the draft already there when it opens, and the clock has not moved, so the banner
        // reads the same.
        if (!serverDraft) {
            // Typed on the iPhone after the unsent text here, two minutes ago.
            clock.setNow(typedHere.addSecs(3 * 60));
            serverDraft = RemoteDraft{.text = QStringLiteral("theirs"),
                .deviceId = QStringLiteral("iphone-1"),
                .deviceKind = DevicePlatform::iphone,
                .typedAt = typedHere.addSecs(60)};
            view.model().applicationBecameActive();
        }
        ASSERT_TRUE(pumpUntil([&] { return shown(view.findChild<ComposerDraftBannerView *>()); }));
        EXPECT_EQ(label("draft-banner-text")->text(), QStringLiteral("A different draft from your iPhone, 2 min ago."));
        auto *banner = view.findChild<ComposerDraftBannerView *>();
        auto *box = qobject_cast<QBoxLayout *>(banner->layout());
        // 300 merely tells the two test widths apart: at 560 the banner's parts lie side by side,
        // at 240 they stack.
        EXPECT_EQ(box->direction(), width > 300 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        grabAndSave(*window,
            width > 300 ? QStringLiteral("MessageComposerConflict") : QStringLiteral("MessageComposerConflictNarrow"));
    }
    // Acts on the composer of the last round, the narrow one, whose window is still open. The
    // server's text goes below the local one with an empty line between them.
    QTest::mouseClick(composer->findChild<QAbstractButton *>(QStringLiteral("draft-add-below-mine")), Qt::LeftButton);
    EXPECT_EQ(text, QStringLiteral("mine\n\ntheirs"));
    EXPECT_EQ(composer->editor().text(), QStringLiteral("mine\n\ntheirs"));
    EXPECT_FALSE(shown(composer->findChild<ComposerDraftBannerView *>()));
}

} // namespace
} // namespace quorell::test
