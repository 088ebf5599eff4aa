/*
 * Carries a draft's first message through creating a thread, posting the message and handing the
 * thread to the host, while telling the draft sync how far it got. The steps come in as callbacks,
 * so submit only fixes their order and what happens when one throws. Both outcomes meet at the end
 * of submit, where a failure goes through fail before the creating flag drops. The setters pass
 * through one notifier, which names the changed field to listeners.
 */
#include "viewmodels/thread/DraftThreadSubmission.h"

#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/text/Whitespace.h"
#include "models/chat/ChatMessage.h"
#include "models/workspace/Thread.h"

#include <QtCore/QPointer>

#include <exception>
#include <utility>

namespace quorell {

namespace {

// A submission error speaks for itself; anything else gets one sentence.
QString draftSubmissionFailureText(const std::exception_ptr &error)
{
    return readError<QString>(
        error,
        [](const Error &e) {
            return dynamic_cast<const DraftThreadSubmissionError *>(&e)
                ? e.message()
                : QStringLiteral("The thread could not be started. Your message is still available.");
        },
        QStringLiteral("The thread could not be started. Your message is still available."));
}

} // namespace

QString DraftThreadSubmissionError::message() const
{
    switch (code()) {
    case Code::alreadyRunning:
        return QStringLiteral("This thread already has an active request.");
    case Code::messageUnavailable:
        return QStringLiteral("The sent message could not be displayed. Your text is still available.");
    case Code::providerSetupRequired:
        return QStringLiteral("Connect an AI to send to an agent.");
    }
    // Reached only if the code holds none of the three values, since each case above returns.
    return QStringLiteral("Connect an AI to send to an agent.");
}

DraftThreadSubmission::DraftThreadSubmission(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

void DraftThreadSubmission::setMessageText(const QString &text)
{
    m_notifier.assign(m_messageText, text, Field::messageText);
}

void DraftThreadSubmission::setCreatingThread(bool creating)
{
    m_notifier.assign(m_isCreatingThread, creating, Field::isCreatingThread);
}

void DraftThreadSubmission::setErrorMessage(const std::optional<QString> &message)
{
    m_notifier.assign(m_errorMessage, message, Field::errorMessage);
}

void DraftThreadSubmission::setSubmittedText(const std::optional<QString> &text)
{
    m_notifier.assign(m_submittedText, text, Field::submittedText);
}

void DraftThreadSubmission::setReturnedAttachments(const QList<FileAttachmentDetail> &attachments)
{
    m_notifier.assign(m_returnedAttachments, attachments, Field::returnedAttachments);
}

QCoro::Task<void> DraftThreadSubmission::submit(QString text, QString draftKey, std::optional<QDateTime> markedAt,
    CreateStep create, FirstMessageStep firstMessage, CreatedStep created, QList<FileAttachmentDetail> attachments,
    int draftGeneration)
{
    // Turns null when this object is destroyed, which can happen during an await or inside
    // created; members may be touched afterwards only once it has been checked.
    const QPointer<DraftThreadSubmission> self(this);
    std::exception_ptr failure;
    try {
        const Thread thread = co_await guarded(self, create(text));
        if (markedAt)
            m_deps.threadCreated(thread.id, draftKey, *markedAt);
        const ChatMessage message = co_await guarded(self, firstMessage(thread, text));
        // The reply must be a non-blank user message in the thread just created. A reply with
        // another thread's id, for example, throws here, so draftSent and created are skipped
        // although the thread already exists.
        if (message.role != QLatin1String("user") || message.threadId != thread.id || text::isBlank(message.content))
            throw SubmissionError(SubmissionError::Code::messageUnavailable);
        if (markedAt)
            m_deps.draftSent(draftKey, *markedAt);
        // The host may close the screen, and this submission with it.
        created(thread);
        if (!self)
            co_return;
        setSubmittedText(std::nullopt);
    } catch (...) {
        // Kept rather than handled here, so that the check on self comes before fail touches any
        // member.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        fail(failure, text, draftKey, markedAt, attachments, draftGeneration);
    // Comes last, so on failure the text and the error are already in place when the flag drops.
    setCreatingThread(false);
}

void DraftThreadSubmission::fail(const std::exception_ptr &error, const QString &text, const QString &draftKey,
    const std::optional<QDateTime> &markedAt, const QList<FileAttachmentDetail> &attachments, int draftGeneration)
{
    // The mark is withdrawn whatever the composer holds now; only the text depends on the check
    // below.
    if (markedAt)
        m_deps.draftUnsent(draftKey, *markedAt);
    // If the user has typed something new meanwhile, neither the old text nor its attachments
    // return, but the error is still set. The stored draft is stricter: submitted at generation 3
    // and failing at generation 4, the text returns to the screen but not to the store, and a
    // draft already stored under the key is not overwritten.
    if (text::isBlank(m_messageText)) {
        setMessageText(text);
        setReturnedAttachments(attachments);
        // Drafts cleared meanwhile (a sign-out) stay cleared.
        if (m_deps.composerDraftGeneration() == draftGeneration && !m_deps.hasComposerDraft(draftKey))
            m_deps.setComposerDraft(text, attachments, draftKey);
    }
    setErrorMessage(draftSubmissionFailureText(error));
}

} // namespace quorell
