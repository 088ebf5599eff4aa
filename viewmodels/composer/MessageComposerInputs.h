#pragma once

#include "models/chat/MessageDetails.h"
#include "models/workspace/Members.h"
#include "models/workspace/Role.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "viewmodels/composer/ComposerInputs.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

// What the owner of a message composer gives it, recomputed by the owner at
// every change; the composer never changes these values itself. The text is
// the owner's: messageText is its value, setMessageText writes it back.
struct MessageComposerInputs
{
    // A send of the owner's text with these attachments; true when it was taken.
    using Send = std::function<QCoro::Task<bool>(QList<FileAttachmentDetail>)>;

    QString messageText{};
    std::function<void(const QString &)> setMessageText{};
    // Sends the owner's text with these attachments; true when it was taken.
    // The owner reads and clears its own text.
    Send onSend{};
    // Stops the running agent turn.
    std::function<void()> onStop{};
    // Read-only: the editor is disabled and nothing is sent.
    bool isDisabled = false;
    std::optional<ComposerSendBlocker> sendBlocker{};
    bool isAgentRunning = false;
    // The running turn only waits for its final thread-state update.
    bool onlyThreadStateUpdateLeft = false;
    // None for a thread that does not exist yet.
    std::optional<QString> threadId{};
    bool allowsAttachments = false;
    QList<Role> mentionableRoles{};
    QList<WyrleMember> mentionableMembers{};
    bool autoFocus = false;
    // With autoFocus, the screen reader's focus moves to the editor too.
    bool takesVoiceOverFocus = false;
    // The thread record's initial action; nothing reads it yet.
    std::optional<QString> initialAction{};
    std::function<void()> onVoiceRecordStart{};
    std::function<void()> onVoiceRecordStop{};
    std::function<void()> onVoiceRecordCancel{};
    bool isRecordingVoice = false;
    bool isVoiceBusy = false;
    ComposerRecipient recipient{};
    std::optional<QString> runningAgentName{};
    // The running turn's route when the next message goes into it between
    // steps; none when it would wait for the turn to finish.
    std::optional<TurnRoute> goesIntoRunOn{};
    std::optional<QString> replyingToPreview{};
    std::function<void()> onCancelReply{};
    // "thread:" + thread id or "new:" + wyrle id; none turns drafts off.
    std::optional<QString> draftKey{};
    // Attachments the owner hands back, with the setter that empties them;
    // none when the owner has no such list.
    std::optional<QList<FileAttachmentDetail>> returnedAttachments{};
    std::function<void(const QList<FileAttachmentDetail> &)> setReturnedAttachments{};
};

} // namespace quorell
