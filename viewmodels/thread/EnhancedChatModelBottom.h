#pragma once

#include "base/ref/OptionalRef.h"
#include "models/chat/MessageDetails.h"
#include "models/workspace/Thread.h"
#include "viewmodels/composer/ComposerUploads.h"
#include "viewmodels/thread/EnhancedChatRecipients.h"

#include <QCoro/QCoroTask>

#include <QtCore/QByteArray>
#include <QtCore/QMetaObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class DraftSync;
class EnhancedChatHandoffs;
class EnhancedChatModel;
class EnhancedChatVoice;
class ThreadService;

// What the thread screen's bottom bar reaches beyond the screen: the
// account's thread service, the hand-off save, the upload, and the agent
// pickers' state and loads (stand-ins until the pickers exist).
struct EnhancedChatBottomServices
{
    // The signed-in account's threads; none while signed out.
    std::function<OptionalRef<ThreadService>()> threads = [] { return OptionalRef<ThreadService>(); };
    // PUT the thread's "/agent-handoffs"; the updated thread.
    std::function<QCoro::Task<Thread>(QString threadId, bool enabled)> saveAgentHandoffs{};
    // The shared workspace store's bootstrap generation now.
    std::function<qint64()> bootstrapGeneration = [] { return qint64(0); };
    // The account's uploads: the composer's attachments and voice messages.
    ComposerUploads::UploadFile uploadFile{};
    // The provider readiness: no usable AI connection for agents.
    std::function<bool()> agentSendsBlocked = [] { return false; };
    std::function<EnhancedChatRecipients::AgentChoices()> agentChoices = [] {
        return EnhancedChatRecipients::AgentChoices{};
    };
    std::function<QCoro::Task<void>(QString wyrleId)> loadAccounts{};
    std::function<QCoro::Task<void>(QString accountId)> loadModels{};
    std::function<QCoro::Task<void>(QString wyrleId, QString accountId)> loadClaudeTools{};
    // The composer's cross-device drafts; none leaves its text on this device.
    OptionalRef<DraftSync> draftSync{};
};

// The bottom bar's three parts of the thread screen, owned by its
// EnhancedChatModel for as long as the screen's view model lives: the
// recipients (who a message goes to, the people bar, the send blocker, the
// agent choices' preload), the agent hand-off switch, and voice messages
// (only with a microphone). The parts own their state; the model forwards
// it and announces its changes as its own fields. They go with the view
// model, as they read it.
class EnhancedChatBottom
{
public:
    explicit EnhancedChatBottom(EnhancedChatModel &model);
    ~EnhancedChatBottom();
    EnhancedChatBottom(const EnhancedChatBottom &) = delete;
    EnhancedChatBottom &operator=(const EnhancedChatBottom &) = delete;

    EnhancedChatRecipients *recipients() const { return m_recipients.get(); }
    EnhancedChatHandoffs *handoffs() const { return m_handoffs.get(); }
    EnhancedChatVoice *voice() const { return m_voice.get(); }

private:
    void makeParts();
    void dropParts();
    // Turns the parts' changes into the model's field changes.
    void publishChanges();

    EnhancedChatModel &m_model;
    std::unique_ptr<EnhancedChatRecipients> m_recipients;
    std::unique_ptr<EnhancedChatHandoffs> m_handoffs;
    std::unique_ptr<EnhancedChatVoice> m_voice;
    // What the model last announced of the parts' state.
    struct Announced
    {
        std::optional<QString> voiceCaptureError{};
        bool isSubmittingVoiceEvent = false;
        bool savingAgentHandoffs = false;
        bool agentHandoffsError = false;
    };
    Announced m_announced;
    QMetaObject::Connection m_viewModelGone;
};

} // namespace quorell
