#pragma once

#include "base/error/AreaError.h"
#include "base/notify/FieldNotifier.h"
#include "models/chat/MessageDetails.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

struct ChatMessage;
struct Thread;

enum class DraftThreadSubmissionErrorCode { alreadyRunning, messageUnavailable, providerSetupRequired };

// Why a draft's first message did not become a thread; the message is what
// the draft screen shows.
class DraftThreadSubmissionError final : public AreaError<DraftThreadSubmissionErrorCode>
{
public:
    using Code = DraftThreadSubmissionErrorCode;
    using AreaError::AreaError;

    Code code() const { return errorCase(); }
    QString typeName() const override { return QStringLiteral("DraftThreadSubmission.SubmissionError"); }
    QString message() const override;
};

// The text and progress of a thread that does not exist yet, owned by the
// screen that shows the draft and shared with its composer. Main thread only.
class DraftThreadSubmission final : public QObject
{
    Q_OBJECT

public:
    using SubmissionError = DraftThreadSubmissionError;
    enum class Field { messageText, isCreatingThread, errorMessage, submittedText, returnedAttachments };

    // Where the draft's text is kept beside the screen.
    struct Dependencies
    {
        // The draft sync: the thread exists and its messages clear the draft;
        // the draft was sent; it was not.
        std::function<void(const QString &threadId, const QString &draftKey, const QDateTime &markedAt)> threadCreated;
        std::function<void(const QString &draftKey, const QDateTime &markedAt)> draftSent;
        std::function<void(const QString &draftKey, const QDateTime &markedAt)> draftUnsent;
        // The app state's stored composer drafts.
        std::function<int()> composerDraftGeneration;
        std::function<bool(const QString &draftKey)> hasComposerDraft;
        std::function<void(const QString &text, const QList<FileAttachmentDetail> &, const QString &draftKey)>
            setComposerDraft;
    };

    using CreateStep = std::function<QCoro::Task<Thread>(QString text)>;
    using FirstMessageStep = std::function<QCoro::Task<ChatMessage>(Thread thread, QString text)>;
    using CreatedStep = std::function<void(const Thread &)>;

    explicit DraftThreadSubmission(Dependencies dependencies, QObject *parent = nullptr);

    const QString &messageText() const { return m_messageText; }
    bool isCreatingThread() const { return m_isCreatingThread; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<QString> &submittedText() const { return m_submittedText; }
    const QList<FileAttachmentDetail> &returnedAttachments() const { return m_returnedAttachments; }

    void setMessageText(const QString &text);
    void setCreatingThread(bool creating);
    void setErrorMessage(const std::optional<QString> &message);
    void setSubmittedText(const std::optional<QString> &text);
    void setReturnedAttachments(const QList<FileAttachmentDetail> &attachments);

    // Creates the thread, posts its first message and hands the thread on,
    // each only after the one before succeeded; a failure puts the text and
    // attachments back into an empty composer and sets errorMessage. Ends
    // with isCreatingThread false. Never fails.
    QCoro::Task<void> submit(QString text, QString draftKey, std::optional<QDateTime> markedAt, CreateStep create,
        FirstMessageStep firstMessage, CreatedStep created, QList<FileAttachmentDetail> attachments,
        int draftGeneration);

Q_SIGNALS:
    void changed(DraftThreadSubmission::Field field);

private:
    void fail(const std::exception_ptr &error, const QString &text, const QString &draftKey,
        const std::optional<QDateTime> &markedAt, const QList<FileAttachmentDetail> &attachments, int draftGeneration);

    FieldNotifier<DraftThreadSubmission, Field> m_notifier{*this, &DraftThreadSubmission::changed};
    Dependencies m_deps;
    QString m_messageText;
    bool m_isCreatingThread = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_submittedText;
    QList<FileAttachmentDetail> m_returnedAttachments;
};

} // namespace quorell
