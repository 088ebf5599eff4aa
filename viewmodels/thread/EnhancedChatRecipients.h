#pragma once

#include "models/workspace/Members.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "viewmodels/composer/ComposerInputs.h"

#include <QCoro/QCoroTask>

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AgentModelChoices;
class ChatViewModel;
class Clock;

// What the thread screen hands its composer about the addressee: who the
// next message goes to, the people bar, the Claude controls and the notice
// that blocks sending to agents. It also keeps the view model's flag for
// other people in the thread current and announces a change of addressee
// the user did not make, and preloads the screen's model choices. Every
// value is worked out again at each call. Main thread only.
class EnhancedChatRecipients
{
public:
    struct Dependencies
    {
        ChatViewModel &viewModel;
        // The thread and wyrle as the host last passed them.
        std::function<Thread()> thread;
        std::function<Wyrle()> wyrle;
        std::function<QList<ThreadParticipant>()> threadParticipants;
        std::function<bool()> isTurnInFlight;
        // The provider readiness store: no usable AI connection is set up.
        std::function<bool()> agentSendsBlocked;
        // The hand-off switch, when the user may change it.
        std::function<std::optional<ComposerHandoffs>()> handoffs;
        // The screen's connections, catalogues and allowances, which its
        // pickers offer; never null.
        std::shared_ptr<AgentModelChoices> choices;
        // AppState::handleDeepLink.
        std::function<void(const QString &url, AnalyticsEntryPoint entryPoint)> handleDeepLink;
        Clock &clock;
        AccessibilityAnnouncer &announcer;
    };

    // What the composer's people bar is made of; the participants come from
    // the screen's list.
    struct PeopleBar
    {
        Wyrle wyrle{};
        QString threadId{};
        QList<WyrleMember> members{};
        std::optional<QString> currentUserId{};
        bool compact = true;
        bool showAddSheet = false;

        bool operator==(const PeopleBar &) const = default;
    };

    explicit EnhancedChatRecipients(Dependencies dependencies);

    // Whether a participant other than the user is a member of the wyrle
    // (ids compared lowercased; an empty participant id counts for nobody).
    static bool threadHasOtherPerson(const QList<ThreadParticipant> &participants, const QList<WyrleMember> &members,
        const std::optional<QString> &currentUserId);

    // None in a personal wyrle.
    std::optional<PeopleBar> participantsBar() const;
    ComposerRecipient composerRecipient() const;
    // Only the thread's owner gets them, while the Claude choice is active.
    std::optional<ComposerClaude> composerClaude(const std::optional<Role> &agent) const;
    std::optional<ComposerSendBlocker> sendBlocker() const;

    // Sets the view model's flag (shared wyrles only) and, with announce,
    // tells screen readers the new addressee when the flag flipped.
    void refreshThreadHasOtherPeople(bool announce);
    // Loads the connections, then the catalogues and tools the pickers
    // offer, one after another; never fails.
    QCoro::Task<void> loadAgentChoices();

private:
    bool isShared() const;
    std::optional<Role> pickedAgent(const std::optional<QString> &addressedId) const;
    bool offersHandoffs(const std::optional<Role> &agent) const;

    Dependencies m_deps;
};

} // namespace quorell
