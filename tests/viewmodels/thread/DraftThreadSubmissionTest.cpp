/*
 * Runs a draft thread's submission against a table of first-message answers and checks which of
 * them count as sent. The submission's callbacks write into a SubmissionRecord, while the create
 * and send steps are small coroutines that answer at once or throw. After each run the test
 * compares the error, the stored draft, the thread handed on and the recorded events.
 */
#include "viewmodels/thread/DraftThreadSubmission.h"

#include "models/chat/ChatMessage.h"
#include "models/workspace/Thread.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorell {
namespace {

struct SubmissionRecord
{
    QStringList events;
    int generation = 1;
    QHash<QString, QString> drafts;
};

// The callbacks hold the record by reference, so it must outlive the submission. The test declares
// the record first, which destroys it last.
DraftThreadSubmission::Dependencies submissionRecording(SubmissionRecord &record)
{
    return {
        .threadCreated = [&record](const QString &threadId, const QString &,
                             const QDateTime &) { record.events << QStringLiteral("created ") + threadId; },
        .draftSent = [&record](const QString &, const QDateTime &) { record.events << QStringLiteral("sent"); },
        .draftUnsent = [&record](const QString &, const QDateTime &) { record.events << QStringLiteral("unsent"); },
        .composerDraftGeneration = [&record] { return record.generation; },
        .hasComposerDraft = [&record](const QString &key) { return record.drafts.contains(key); },
        .setComposerDraft = [&record](const QString &text, const QList<FileAttachmentDetail> &,
                                const QString &key) { record.drafts.insert(key, text); },
    };
}

// The new thread is "t1" whatever the text, so an answer naming "t2" belongs to another thread.
QCoro::Task<Thread> submissionCreated(QString)
{
    Thread thread;
    thread.id = QStringLiteral("t1");
    co_return thread;
}

// The first message as the step answers it, for each case below.
struct FirstMessageCase
{
    const char *name;
    QString role;
    QString threadId;
    QString content;
    bool fails;
    // The record starts at 1. A 2 means the drafts were cleared while the message was under way,
    // and then the failed text is not put back as a draft.
    int generationAtEnd;
    std::optional<QString> error;
    bool draftStored;
};

TEST(DraftThreadSubmission, OnlyTheUsersOwnNonEmptyMessageCountsAsSent)
{
    // A posted answer needs the user's role, the created thread's id and text that is more than
    // whitespace: " \n" is not empty, yet it counts as blank.
    const FirstMessageCase cases[] = {
        {"posted", QStringLiteral("user"), QStringLiteral("t1"), QStringLiteral("hi"), false, 1, std::nullopt, false},
        {"assistant's", QStringLiteral("assistant"), QStringLiteral("t1"), QStringLiteral("hi"), false, 1,
            QStringLiteral("The sent message could not be displayed. Your text is still available."), true},
        {"other thread", QStringLiteral("user"), QStringLiteral("t2"), QStringLiteral("hi"), false, 1,
            QStringLiteral("The sent message could not be displayed. Your text is still available."), true},
        {"blank", QStringLiteral("user"), QStringLiteral("t1"), QStringLiteral(" \n"), false, 1,
            QStringLiteral("The sent message could not be displayed. Your text is still available."), true},
        {"failed, drafts cleared meanwhile", {}, {}, {}, true, 2,
            QStringLiteral("The thread could not be started. Your message is still available."), false},
    };
    for (const FirstMessageCase &c : cases) {
        SCOPED_TRACE(c.name);
        SubmissionRecord record;
        DraftThreadSubmission submission(submissionRecording(record));
        // The submission is entered with the flag up and the text noted. The flag must drop on
        // both outcomes, the text only on success.
        submission.setCreatingThread(true);
        submission.setSubmittedText(QStringLiteral("hi"));
        QStringList handed;
        const FirstMessageCase &current = c;
        test::runTask(submission.submit(
            QStringLiteral("hi"), QStringLiteral("new:w1"), QDateTime::fromSecsSinceEpoch(5), submissionCreated,
            [&current, &record](Thread, QString) -> QCoro::Task<ChatMessage> {
                // Changed before the throw, so the submission sees the new generation when it
                // handles the failure.
                record.generation = current.generationAtEnd;
                if (current.fails)
                    throw std::runtime_error("offline");
                co_return ChatMessage{.threadId = current.threadId, .role = current.role, .content = current.content};
            },
            [&handed](const Thread &thread) { handed << thread.id; }, {}, 1));
        EXPECT_FALSE(submission.isCreatingThread());
        EXPECT_EQ(submission.errorMessage(), c.error);
        EXPECT_EQ(record.drafts.contains(QStringLiteral("new:w1")), c.draftStored);
        // On any error the thread is not handed on and the text stays readable, even in the last
        // case, where no draft is stored.
        if (c.error) {
            EXPECT_TRUE(handed.isEmpty());
            EXPECT_EQ(submission.messageText(), QStringLiteral("hi"));
            EXPECT_EQ(submission.submittedText(), QStringLiteral("hi"));
            EXPECT_EQ(record.events.last(), QStringLiteral("unsent"));
        } else {
            EXPECT_EQ(handed, QStringList{QStringLiteral("t1")});
            EXPECT_FALSE(submission.submittedText());
            EXPECT_EQ(record.events, (QStringList{QStringLiteral("created t1"), QStringLiteral("sent")}));
        }
    }
}

} // namespace
} // namespace quorell
