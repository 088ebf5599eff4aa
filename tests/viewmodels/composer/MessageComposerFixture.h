/*
 * Builds the services a composer model needs, hands out models and inputs wired to them, and takes
 * everything down in dependency order. A test normally sets `text`, calls `composerInputs()`,
 * passes the result to `makeModel()` and drives the model. Text changes come back into `text`,
 * while each send is recorded in `sent` and then waits in `sends` until `answerSend()` or TearDown
 * finishes it.
 */
#pragma once

// A message composer's model over the real app state, streaming manager,
// draft sync (scripted server: one draft to load, every write applied) and
// analytics, with a recording announcer and the fake clock. Sends complete
// only when the test finishes them (`answerSend`).

#include "base/async/SharedCompletion.h"
#include "base/notify/NotificationBus.h"
#include "tests/services/appstate/QuietAppState.h"
#include "services/account/AccountSession.h"
#include "services/drafts/DraftSync.h"
#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/support/Async.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingAnnouncer.h"
#include "viewmodels/composer/MessageComposerModel.h"

#include <QtCore/QStringList>

#include <memory>

namespace quorell::test {

class MessageComposerFixture : public StreamingManagerFixture
{
protected:
    void SetUp() override
    {
        StreamingManagerFixture::SetUp();
        account = QStringLiteral("uid");
        makeManager();
        appState = makeQuietAppState(runner.journeys, bus, defaults,
            [] { return std::optional<QString>(QStringLiteral("uid-1")); });
        drafts = std::make_unique<DraftSync>(DraftSync::Dependencies{
            .load = [this](DraftTarget, QString, CancellationToken) -> QCoro::Task<std::optional<RemoteDraft>> {
                // `serverDraft` is read at each load, so a test can change it between two pulls
                // and count the pulls here.
                ++draftLoads;
                co_return serverDraft;
            },
            .save = [](DraftTarget, QString, QDateTime, QString, CancellationToken)
                -> QCoro::Task<DraftsAPI::WriteResult> { co_return DraftsAPI::WriteResult{.applied = true}; },
            .remove = [](DraftTarget, QDateTime, QString, CancellationToken) -> QCoro::Task<DraftsAPI::WriteResult> {
                co_return DraftsAPI::WriteResult{.applied = true};
            },
            .session = draftSession,
            .clock = clock,
            .defaults = defaults,
        });
    }

    void TearDown() override
    {
        // The models go first because they were built from `*appState` and `*drafts`, which are
        // destroyed further down.
        models.clear();
        pumpEvents();
        // Sends a test left waiting are finished as not taken, and the pump after this loop lets
        // their coroutines resume while the draft sync and app state still exist.
        for (SharedCompletion<bool> &send : sends)
            send.finish(false);
        pumpEvents();
        drafts.reset();
        appState.reset();
        StreamingManagerFixture::TearDown();
    }

    // Dereferences `appState` and `drafts`, so it can only be called after SetUp has made them.
    MessageComposerModel::Dependencies composerDependencies()
    {
        return {
            .appState = *appState,
            .announcer = announcer,
            .analytics = service(),
            .clock = clock,
            .turnRecords = manager->records(),
            .draftSync = *drafts,
            .journeys = runner.journeys,
            .accountId = QStringLiteral("uid-1"),
            .uploadFile = uploadFile,
        };
    }

    // Inputs whose text lives in `text` and whose sends wait in `sends`.
    MessageComposerInputs composerInputs(const QString &key = QStringLiteral("thread:t1"))
    {
        MessageComposerInputs inputs;
        // A copy taken now. After changing `text`, build new inputs or set `messageText`, or the
        // model is handed the old text.
        inputs.messageText = text;
        inputs.setMessageText = [this](const QString &value) { text = value; };
        inputs.onSend = [this](QList<FileAttachmentDetail> attachments) -> QCoro::Task<bool> {
            sent.append(attachments);
            // Copies share one completion: finishing the copy kept in `sends` wakes the coroutine
            // waiting on this one.
            SharedCompletion<bool> answer;
            sends.append(answer);
            co_return co_await answer.wait();
        };
        // "thread:t1" gives "t1", the 7 characters of the prefix being cut off; "new:w1" gives no
        // thread id.
        inputs.threadId = key.startsWith(QStringLiteral("thread:")) ? std::optional<QString>(key.mid(7)) : std::nullopt;
        inputs.draftKey = key;
        return inputs;
    }

    // The reference stays valid until TearDown even when more models are made, since growing the
    // vector moves the pointers and not the models.
    MessageComposerModel &makeModel(const MessageComposerInputs &inputs)
    {
        models.push_back(std::make_unique<MessageComposerModel>(composerDependencies()));
        models.back()->setInputs(inputs);
        return *models.back();
    }

    // Finishes the oldest send still waiting.
    void answerSend(bool taken)
    {
        ASSERT_FALSE(sends.isEmpty());
        sends.takeFirst().finish(taken);
        // Lets the model handle the answer before the test's next check.
        pumpEvents();
    }

    static FileAttachmentDetail attachment(const QString &id)
    {
        FileAttachmentDetail detail;
        detail.id = id;
        detail.name = id + QStringLiteral(".png");
        return detail;
    }

    // Keeps the order, so comparing the result checks the sequence as well as the members.
    static QStringList idsOf(const QList<FileAttachmentDetail> &attachments)
    {
        QStringList ids;
        for (const FileAttachmentDetail &a : attachments)
            ids.append(a.id);
        return ids;
    }

    NotificationBus bus;
    FakeUserDefaults defaults;
    RecordingAnnouncer announcer;
    std::unique_ptr<AppState> appState;
    AccountSession draftSession{QStringLiteral("uid-1")};
    std::unique_ptr<DraftSync> drafts;
    // Empty means the server has no draft to give.
    std::optional<RemoteDraft> serverDraft;
    int draftLoads = 0;
    // The owner's text.
    QString text;
    // One entry for each call of `onSend`, even when it carried no attachments, so the size counts
    // the sends.
    QList<QList<FileAttachmentDetail>> sent;
    QList<SharedCompletion<bool>> sends;
    std::vector<std::unique_ptr<MessageComposerModel>> models;
    // None: nothing can be attached.
    ComposerUploads::UploadFile uploadFile;
};

} // namespace quorell::test
