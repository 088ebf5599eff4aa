/*
 * Works out where the composer's next message goes and which controls stand beside it.
 * composerRecipient is the centre: it looks for an agent addressed in the draft or by the reply,
 * lets pickedAgent settle the agent, then attaches the Claude controls and, where allowed, the
 * hand-off switch. It relies on the view model's other-people flag, so refreshThreadHasOtherPeople
 * has to run again when participants or members change. The Claude controls and the hand-off check
 * read the choices that loadAgentChoices fills.
 */
#include "viewmodels/thread/EnhancedChatRecipients.h"

#include "base/text/Whitespace.h"
#include "base/time/Clock.h"
#include "models/navigation/DeepLinkTarget.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "viewmodels/agents/AgentModelChoices.h"
#include "viewmodels/chat/ChatComposing.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/chat/UnaddressedRecipient.h"
#include "viewmodels/thread/ComposerAgentChoices.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <algorithm>

namespace quorell {

EnhancedChatRecipients::EnhancedChatRecipients(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
}

// Both lists must agree: with the user "A", participants "a" and "B", and "A" as sole member, the
// answer is false, because "B" is no member. Once "b" joins the members it is true.
bool EnhancedChatRecipients::threadHasOtherPerson(const QList<ThreadParticipant> &participants,
    const QList<WyrleMember> &members, const std::optional<QString> &currentUserId)
{
    // With no known user this is empty and matches no participant, since empty ids are dropped
    // below; a participant who is a member then counts as another person, even if it is the user.
    const QString me = currentUserId.value_or(QString()).toLower();
    return std::any_of(participants.cbegin(), participants.cend(), [&](const ThreadParticipant &participant) {
        const QString id = participant.userId.toLower();
        if (id.isEmpty() || id == me)
            return false;
        return std::any_of(members.cbegin(), members.cend(),
            [&](const WyrleMember &member) { return member.userId.toLower() == id; });
    });
}

bool EnhancedChatRecipients::isShared() const
{
    return m_deps.wyrle().wyrleType == WyrleType::shared;
}

std::optional<EnhancedChatRecipients::PeopleBar> EnhancedChatRecipients::participantsBar() const
{
    if (!isShared())
        return std::nullopt;
    // The sheet and compact settings keep the struct's defaults.
    return PeopleBar{.wyrle = m_deps.wyrle(),
        .threadId = m_deps.thread().id,
        .members = m_deps.viewModel.wyrleMembers(),
        .currentUserId = m_deps.viewModel.currentUserId()};
}

void EnhancedChatRecipients::refreshThreadHasOtherPeople(bool announce)
{
    ChatViewModel &vm = m_deps.viewModel;
    const bool value = threadHasOtherPerson(m_deps.threadParticipants(), vm.wyrleMembers(), vm.currentUserId());
    // In a personal wyrle the flag keeps whatever value it had; composerRecipient tests isShared()
    // as well, so an old true has no effect there.
    if (!isShared() || vm.threadHasOtherPeople() == value)
        return;
    vm.setThreadHasOtherPeople(value);
    if (!announce)
        return;
    // This must follow the setter, because composerRecipient reads the flag just changed. A flip
    // to true can still name an agent, when the draft already addresses one.
    const ComposerRecipient recipient = composerRecipient();
    m_deps.announcer.announce(recipient.toPeople
            ? QStringLiteral("Messages now go to everyone here. Mention one of your agents to ask it.")
            : QStringLiteral("Messages now go to ") + recipient.agentName + QLatin1Char('.'));
}

std::optional<Role> EnhancedChatRecipients::pickedAgent(const std::optional<QString> &addressedId) const
{
    const QList<Role> &roles = m_deps.viewModel.roles();
    if (addressedId) {
        const auto addressed =
            std::find_if(roles.cbegin(), roles.cend(), [&](const Role &role) { return role.id == *addressedId; });
        if (addressed != roles.cend())
            return *addressed;
    }
    // Reached without an addressed id and also when the id is not among the roles, so a mention of
    // a removed agent falls back to the usual recipient.
    return unaddressedRecipient(m_deps.viewModel.currentRole(), roles, m_deps.wyrle());
}

// The switch sits beside the agent only while the accounts are known, every
// account the agent and the thread name is among them, and the thread does
// not run on Claude's own agent account (the saved account, else the agent's).
bool EnhancedChatRecipients::offersHandoffs(const std::optional<Role> &agent) const
{
    const AgentModelChoices &choices = *m_deps.choices;
    if (!choices.accountsLoaded())
        return false;
    const std::optional<QString> agentAccountId = agent ? agent->providerAccountId : std::nullopt;
    const std::optional<ThreadClaude> stored = m_deps.viewModel.claude();
    if (agentAccountId && !choices.list().containsAccount(*agentAccountId))
        return false;
    if (stored && !choices.list().containsAccount(stored->providerAccountId))
        return false;
    // The saved account wins: with "x" saved and "y" on the agent, "x" is tested. An empty saved
    // id counts as none, which leaves "y".
    const std::optional<QString> runsOn = stored && !stored->providerAccountId.isEmpty()
        ? std::optional<QString>(stored->providerAccountId)
        : agentAccountId;
    // Neither the thread nor the agent names an account, so nothing rules the switch out.
    if (!runsOn)
        return true;
    const std::optional<ProviderAccount> account = choices.list().account(*runsOn);
    return !account || !claude::isMacAccount(*account);
}

ComposerRecipient EnhancedChatRecipients::composerRecipient() const
{
    ChatViewModel &vm = m_deps.viewModel;
    const std::optional<QString> addressedId =
        vm.addressedAgentId(vm.composer().messageText(), vm.composer().replyingTo());
    const bool otherPeople = isShared() && vm.threadHasOtherPeople();
    // An addressed agent wins over the people: the same thread gives everyone for a plain draft
    // and the agent for one that mentions it. This branch attaches no Claude controls and takes
    // the hand-off switch without asking offersHandoffs.
    if (otherPeople && !addressedId) {
        ComposerRecipient everyone = ComposerRecipient::everyoneHere();
        everyone.handoffs = m_deps.handoffs();
        return everyone;
    }

    const std::optional<Role> agent = pickedAgent(addressedId);
    // The recipient may be kept longer than the view model, so its callback holds a guarded
    // pointer and does nothing once the model is gone.
    const QPointer<ChatViewModel> model(&vm);
    ComposerRecipient recipient;
    recipient.agentName = agent ? agent->name : m_deps.thread().agentName.value_or(QStringLiteral("the agent"));
    recipient.agent = agent;
    // The list to pick from is filled just when no other people are here; with others present an
    // agent is reached by addressing it, and the list stays at its default.
    if (!otherPeople)
        recipient.agents = vm.roles();
    recipient.onChoose = [model](const Role &role) {
        if (model)
            model->setChosenRoleId(role.id);
    };
    recipient.claude = composerClaude(agent);
    recipient.toPeople = false;
    if (offersHandoffs(agent))
        recipient.handoffs = m_deps.handoffs();
    return recipient;
}

std::optional<ComposerClaude> EnhancedChatRecipients::composerClaude(const std::optional<Role> &agent) const
{
    ChatViewModel &vm = m_deps.viewModel;
    const std::optional<QString> userId = vm.currentUserId();
    if (!userId || userId->toLower() != m_deps.thread().userId.toLower())
        return std::nullopt;
    // The qualification is needed: inside the class the plain name finds this member, which hides
    // the free function.
    std::optional<ComposerClaude> claude = quorell::composerClaude(*m_deps.choices, agent, vm.claude(),
        m_deps.wyrle().id, vm.claudeContext(), m_deps.clock.now());
    if (!claude)
        return std::nullopt;

    const QPointer<ChatViewModel> model(&vm);
    // Copied so that the callback below does not capture this object and can outlive it.
    const auto handleDeepLink = m_deps.handleDeepLink;
    claude->onChoose = [model](const ThreadClaude &settings) {
        if (model)
            model->chooseClaude(settings);
    };
    claude->openConnections = [handleDeepLink] {
        handleDeepLink(QStringLiteral("quorell://connected-apps"), AnalyticsEntryPoint::inlineContent);
    };
    return claude;
}

std::optional<ComposerSendBlocker> EnhancedChatRecipients::sendBlocker() const
{
    ChatViewModel &vm = m_deps.viewModel;
    const QString &draft = vm.composer().messageText();
    // While a turn runs, a draft of nothing but whitespace shows no notice; typing a visible
    // character brings the remaining checks into play.
    if (m_deps.isTurnInFlight() && text::trimWhitespaceAndNewlines(draft).isEmpty())
        return std::nullopt;
    // The notice needs three things at once: no usable connection, a view model that blocks agent
    // sends, and a draft not meant for people alone. A message to people therefore stays sendable
    // without an AI.
    if (!m_deps.agentSendsBlocked() || !vm.isAgentSendBlocked() || vm.isAddressedToPeopleOnly(draft))
        return std::nullopt;
    const std::optional<QUrl> link = DeepLinkTarget::addProviderKeyURL(std::nullopt);
    // Without a link the button would have nowhere to lead, so no notice is given and this check
    // blocks nothing.
    if (!link)
        return std::nullopt;
    const auto handleDeepLink = m_deps.handleDeepLink;
    return ComposerSendBlocker{.message = QStringLiteral("Connect an AI to send to an agent."),
        .actionLabel = QStringLiteral("Connect…"),
        .action = [handleDeepLink, url = link->toString()] {
            handleDeepLink(url, AnalyticsEntryPoint::inlineContent);
        }};
}

QCoro::Task<void> EnhancedChatRecipients::loadAgentChoices()
{
    // The wyrle id is read when the call is made, so a load started before the host passes another
    // wyrle is for the earlier one.
    return loadComposerAgentChoices(m_deps.choices, m_deps.wyrle().id);
}

} // namespace quorell
