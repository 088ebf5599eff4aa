/*
 * Puts the Slack message view in a window and feeds it scripted HTTP replies through the API
 * client. Each test scripts the route first, then shows the view and polls by object name until
 * the failure, status or text widget is visible. Retries go through the button on screen, so the
 * view itself has to start the next read.
 */
#include "ui/tasks/SlackTaskMessageView.h"

#include "api/slack/SlackMentionsAPI.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"

#include <QtCore/QJsonObject>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The view over the real client against the fake backend, shown in a window.
class SlackTaskMessageViewTest : public test::APIClientFixture
{
protected:
    SlackTaskMessageView &show(const QString &taskId)
    {
        // Assigning here destroys the view of an earlier call, so a reference returned before is
        // no longer valid. The status test calls this on each turn and takes the new reference.
        view = std::make_unique<SlackTaskMessageView>(taskId,
            SlackTaskMessageModel::Dependencies{
                .read =
                    [this](QString id, QString userId, CancellationToken token) {
                        return SlackMentionsAPI::taskMessage(std::move(id), std::move(userId), *client,
                            std::move(token));
                    },
                .userId = signedIn.value_or(QString()),
            });
        view->resize(420, 140);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }

    // A hidden widget counts the same as a missing one, so callers need not know whether the view
    // hides or removes a part when its state changes.
    QWidget *shownNamed(const QString &name) const
    {
        auto *widget = view->findChild<QWidget *>(name);
        return widget && widget->isVisible() ? widget : nullptr;
    }

    test::AppTheme theme;
    std::unique_ptr<SlackTaskMessageView> view;
};

TEST_F(SlackTaskMessageViewTest, TryAgainAfterAMissingAndAFailedReadShowsTheMessage)
{
    // Replies are handed out in order: 404 to the first read, 500 to the second, the message to
    // the third and later ones.
    backend.on("GET", "/api/v1/tasks/{t}/slack/message")
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}}, 404))
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("boom")}}, 500))
        .always(fake::Reply::json(
            QJsonObject{{QStringLiteral("text"), QStringLiteral("<b>Deploy</b> is stuck, can you look?")},
                {QStringLiteral("status"), QStringLiteral("ok")}}));
    SlackTaskMessageView &shown = show(QStringLiteral("task-9"));
    EXPECT_EQ(shown.objectName(), QStringLiteral("slack-task-message:task-9"));
    // The failure has to vanish before the next turn, or that turn could match the old failure
    // still on screen and click too early.
    for (int failure = 0; failure < 2; ++failure) {
        ASSERT_TRUE(
            test::pumpUntil([&] { return shownNamed(QStringLiteral("slack-task-message-failure")) != nullptr; }));
        if (failure == 0)
            test::grabAndSave(shown, QStringLiteral("slack-task-message-failed"));
        auto *retry = qobject_cast<QAbstractButton *>(shownNamed(QStringLiteral("slack-task-message-failure-retry")));
        ASSERT_TRUE(retry);
        EXPECT_EQ(retry->accessibleName(), QStringLiteral("Read the Slack message again"));
        test::clickThroughWindow(*retry);
        ASSERT_TRUE(
            test::pumpUntil([&] { return shownNamed(QStringLiteral("slack-task-message-failure")) == nullptr; }));
    }
    ASSERT_TRUE(test::pumpUntil([&] { return shownNamed(QStringLiteral("slack-task-message-text")) != nullptr; }));
    auto *text = static_cast<QLabel *>(shownNamed(QStringLiteral("slack-task-message-text")));
    // The tags must come out as typed. With QLabel's default automatic format, text like this
    // could be drawn as markup.
    EXPECT_EQ(text->text(), QStringLiteral("<b>Deploy</b> is stuck, can you look?"));
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    test::grabAndSave(shown, QStringLiteral("slack-task-message"));
}

TEST_F(SlackTaskMessageViewTest, AStatusGivesItsSentenceWithTryAgainOnlyWhenUnavailable)
{
    for (const QString &status : {QStringLiteral("unavailable"), QStringLiteral("rate_limited")}) {
        backend.on("GET", "/api/v1/tasks/{t}/slack/message")
            .always(fake::Reply::json(QJsonObject{{QStringLiteral("status"), status}}));
        SlackTaskMessageView &shown = show(QStringLiteral("t1"));
        ASSERT_TRUE(
            test::pumpUntil([&] { return shownNamed(QStringLiteral("slack-task-message-status")) != nullptr; }));
        EXPECT_EQ(static_cast<QLabel *>(shownNamed(QStringLiteral("slack-task-message-status")))->text(),
            QStringLiteral("Slack didn't return this message. It may have been deleted, or Slack didn't answer."));
        // Both statuses share one sentence, so the button is the only thing that tells them apart.
        EXPECT_EQ(shownNamed(QStringLiteral("slack-task-message-retry")) != nullptr, status == u"unavailable")
            << status.toStdString();
        if (status == u"unavailable")
            test::grabAndSave(shown, QStringLiteral("slack-task-message-unavailable"));
    }
}

} // namespace
} // namespace quorell
