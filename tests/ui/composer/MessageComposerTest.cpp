#include "ui/composer/MessageComposer.h"

#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/composer/MessageComposerFixture.h"
#include "ui/composer/ComposerDraftBannerView.h"
#include "ui/composer/GrowingTextEditor.h"
#include "ui/design/StonePalette.h"
#include "ui/design/ThemeApplier.h"
#include "ui/focus/FocusedValues.h"
#include "ui/shell/ShellCommandKeys.h"
#include "viewmodels/composer/ComposerAttachments.h"

#include <QtCore/QTimeZone>
#include <QtTest/QTest>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <any>

namespace quorell::test {
namespace {

// A composer shown in a window of the given width.
class MessageComposerTest : public MessageComposerFixture
{
protected:
    void TearDown() override
    {
        delete window;
        MessageComposerFixture::TearDown();
    }

    MessageComposer &showComposer(const MessageComposerInputs &inputs, int width = 560)
    {
        window = new QWidget;
        window->setPalette(stoneWidgetPalette(ColorScheme::light));
        window->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(16, 16, 16, 16);
        composer = new MessageComposer(composerDependencies(), window);
        composer->setInputs(inputs);
        layout->addStretch(1);
        layout->addWidget(composer);
        window->resize(width + 32, 360);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        pumpEvents();
        return *composer;
    }

    QLabel *label(const char *name) const { return composer->findChild<QLabel *>(QLatin1StringView(name)); }
    bool shown(const QWidget *widget) const { return widget && widget->isVisibleTo(window); }

    QWidget *window = nullptr;
    MessageComposer *composer = nullptr;
};

TEST_F(MessageComposerTest, TheNoticesStackAboveTheCardAndThePlaceholderFollowsTheText)
{
    manager->setQueueFailures({{QStringLiteral("t1"), QStringLiteral("Couldn't send the queued message <b>x</b>.")}});
    MessageComposerInputs inputs = composerInputs();
    inputs.replyingToPreview = QStringLiteral("The earlier message");
    inputs.allowsAttachments = true;
    MessageComposer &view = showComposer(inputs);
    EXPECT_TRUE(shown(label("composer-queue-failure")));
    EXPECT_EQ(label("composer-queue-failure")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(shown(view.findChild<QWidget *>(QStringLiteral("replyBanner"))));
    EXPECT_FALSE(shown(view.findChild<QWidget *>(QStringLiteral("pendingAttachmentsStrip"))));
    EXPECT_TRUE(shown(label("composer-placeholder")));
    EXPECT_EQ(label("composer-placeholder")->text(), QStringLiteral("Message"));
    EXPECT_FALSE(shown(label("composer-blocker-notice")));
    grabAndSave(*window, QStringLiteral("MessageComposer"));

    // A blocker: with an empty text the placeholder says it, with text the notice does.
    inputs.sendBlocker = ComposerSendBlocker{.message = QStringLiteral("Connect an AI to send to an agent."),
        .actionLabel = QStringLiteral("Connect…")};
    view.setInputs(inputs);
    EXPECT_EQ(label("composer-placeholder")->text(), QStringLiteral("Connect an AI to send"));
    EXPECT_FALSE(shown(label("composer-blocker-notice")));
    EXPECT_FALSE(shown(view.findChild<QWidget *>(QStringLiteral("micButton"))));
    inputs.messageText = QStringLiteral("hi");
    view.setInputs(inputs);
    EXPECT_FALSE(shown(label("composer-placeholder")));
    EXPECT_TRUE(shown(label("composer-blocker-notice")));
    EXPECT_EQ(view.findChild<QPushButton *>(QStringLiteral("composer-send"))->text(), QStringLiteral("Connect…"));
    view.model().attachments().append(attachment(QStringLiteral("a")));
    EXPECT_TRUE(shown(view.findChild<QWidget *>(QStringLiteral("pendingAttachmentsStrip"))));
    pumpEvents();
    grabAndSave(*window, QStringLiteral("MessageComposerBlocked"));
}

TEST_F(MessageComposerTest, ReturnOrTheSendSlotHandsTheSendToTheOwner)
{
    text = QStringLiteral("hello");
    MessageComposer &view = showComposer(composerInputs());
    QTest::mouseClick(view.findChild<QPushButton *>(QStringLiteral("composer-send")), Qt::LeftButton);
    pumpEvents();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_FALSE(view.findChild<QPushButton *>(QStringLiteral("composer-send"))->isEnabled()) << "a send in flight";
    answerSend(true);
    EXPECT_TRUE(view.findChild<QPushButton *>(QStringLiteral("composer-send"))->isEnabled());
}

TEST_F(MessageComposerTest, TheThreadMenusStopIsPublishedWhileAnAgentRuns)
{
    int stops = 0;
    MessageComposerInputs inputs = composerInputs();
    inputs.onStop = [&stops] { ++stops; };
    MessageComposer &view = showComposer(inputs);
    EXPECT_EQ(focus::find(&view.editor(), StopTurnKey::name), nullptr);
    inputs.isAgentRunning = true;
    view.setInputs(inputs);
    const std::any *published = focus::find(&view.editor(), StopTurnKey::name);
    ASSERT_NE(published, nullptr);
    std::any_cast<StopTurnKey::Value>(*published)();
    EXPECT_EQ(stops, 1);
    inputs.isAgentRunning = false;
    view.setInputs(inputs);
    EXPECT_EQ(focus::find(&view.editor(), StopTurnKey::name), nullptr);
}

TEST_F(MessageComposerTest, AConflictOffersBothChoicesAndWrapsWhenNarrow)
{
    const QDateTime typedHere(QDate(2026, 3, 4), QTime(15, 0), QTimeZone::utc());
    clock.setNow(typedHere);
    for (const int width : {560, 240}) {
        SCOPED_TRACE(width);
        delete window;
        text = QStringLiteral("mine");
        MessageComposer &view = showComposer(composerInputs(), width);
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
        EXPECT_EQ(box->direction(), width > 300 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        grabAndSave(*window, width > 300 ? QStringLiteral("MessageComposerConflict")
                                         : QStringLiteral("MessageComposerConflictNarrow"));
    }
    QTest::mouseClick(composer->findChild<QPushButton *>(QStringLiteral("draft-add-below-mine")), Qt::LeftButton);
    EXPECT_EQ(text, QStringLiteral("mine\n\ntheirs"));
    EXPECT_EQ(composer->editor().text(), QStringLiteral("mine\n\ntheirs"));
    EXPECT_FALSE(shown(composer->findChild<ComposerDraftBannerView *>()));
}

} // namespace
} // namespace quorell::test
