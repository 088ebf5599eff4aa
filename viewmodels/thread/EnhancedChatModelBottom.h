#pragma once

#include "base/ref/OptionalRef.h"
#include "base/ref/Required.h"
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

class AgentModelChoices;
class DraftSync;
class EnhancedChatHandoffs;
class EnhancedChatModel;
class EnhancedChatVoice;
class ThreadService;

// What the thread screen's bottom bar reaches beyond the screen: the
// screen's model choices, the account's thread service, the hand-off save
// and the upload.
struct EnhancedChatBottomServices
{
    // The screen's own connections, catalogues and allowances, made once for
    // its life: what its pickers offer, as the agent form's do.
    Required<std::shared_ptr<AgentModelChoices>()> makeChoices;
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
    // The composer's cross-device drafts; none leaves its text on this device.
    OptionalRef<DraftSync> draftSync{};
};

// The bottom bar's three parts of the thread screen, owned by its
// EnhancedChatModel for as long as the screen's view model lives: the
// recipients (who a message goes to, the people bar, the send blocker, the
// agent choices' preload), the agent hand-off switch, and voice messages
// (only with a microphone). The parts own their state; the model forwards
// it and announces its changes as its own fields, the model choices' too.
// The parts go with the view model, as they read it.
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
    // The screen's, for as long as its model lives.
    const std::shared_ptr<AgentModelChoices> m_choices;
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
