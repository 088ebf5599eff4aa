#pragma once

// A chat view model of the session thread whose backend answers at once:
// pages of messages ("n1".."n20" newest, "o1".."o20" older), the active
// turns in `activeTurns` and no thread events or activity. For the thread
// timeline's parts and view.

#include "models/chat/ActiveTurnSummary.h"
#include "tests/support/Async.h"
#include "tests/viewmodels/chat/ChatViewModelFixture.h"
#include "viewmodels/chat/ChatPaging.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTimeZone>

namespace quorell::test {

class ThreadTimelineFixture : public ChatViewModelFixture
{
protected:
    void SetUp() override
    {
        ChatViewModelFixture::SetUp();
        scripts.loadMessages = [this](QString, int, std::optional<QString> before) -> QCoro::Task<QList<ChatMessage>> {
            // A copy: co_return would move the member away.
            QList<ChatMessage> page = before ? olderPage : newestPage;
            co_return page;
        };
        scripts.loadLateMessage = [](QString, QString) -> QCoro::Task<TurnsAPI::LateMessageResponse> { co_return {}; };
        scripts.loadActiveTurns = [this](QString) -> QCoro::Task<QList<TurnsAPI::ActiveTurnSummary>> {
            QList<TurnsAPI::ActiveTurnSummary> turns = activeTurns;
            co_return turns;
        };
        scripts.loadThreadEvents = [](QString, qint64) -> QCoro::Task<ThreadsAPI::ThreadEventListResponse> {
            co_return ThreadsAPI::ThreadEventListResponse{};
        };
        scripts.loadThreadActivity = [](QString, qint64) -> QCoro::Task<TurnsAPI::ThreadActivityListResponse> {
            co_return {};
        };
    }

    // count messages of the session thread, ids prefix1 ... prefixN, oldest
    // first, a minute apart from `from` on.
    static QList<ChatMessage> timelinePage(const QString &prefix, int count, const QDateTime &from)
    {
        QList<ChatMessage> page;
        for (int i = 1; i <= count; ++i) {
            ChatMessage message;
            message.id = prefix + QString::number(i);
            message.threadId = sessionThread;
            message.role = QStringLiteral("assistant");
            message.content = QStringLiteral("Answer ") + message.id;
            message.createdAt = from.addSecs(60 * i);
            page.append(message);
        }
        return page;
    }

    static TurnsAPI::ActiveTurnSummary runningTurn(const QString &turnId)
    {
        TurnsAPI::ActiveTurnSummary turn;
        turn.turnId = turnId;
        turn.threadId = sessionThread;
        turn.status = QStringLiteral("running");
        return turn;
    }

    // The view model with its first page loaded: a full page leaves more to load.
    ChatViewModel &openedWithMessages()
    {
        ChatViewModel &model = makeViewModel();
        runTask(model.pages().loadInitialMessages());
        return model;
    }

    // A live session of the thread that sends, mirrored into the view model.
    void startSending(ChatViewModel &model)
    {
        storedSession();
        model.syncStreamingSession();
    }

    // The newest page today, the older one the day before.
    static QDateTime pageDay() { return QDateTime(QDate(2026, 12, 17), QTime(9, 0), QTimeZone::systemTimeZone()); }
    QList<ChatMessage> newestPage = timelinePage(QStringLiteral("n"), 20, pageDay());
    QList<ChatMessage> olderPage = timelinePage(QStringLiteral("o"), 20, pageDay().addDays(-1));
    QList<TurnsAPI::ActiveTurnSummary> activeTurns;
};

} // namespace quorell::test
