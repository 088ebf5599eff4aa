#pragma once

#include "api/proposals/SharedProposalsAPI.h"
#include "models/tasks/SharedProposal.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <variant>

namespace quorell {

// What a person does with a shared proposal card.
namespace proposalaction {
struct RequestChanges
{
    QString comment{};
    friend bool operator==(const RequestChanges &, const RequestChanges &) = default;
};
struct Edit
{
    QString title{};
    QString summary{};
    QString body{};
    QList<SharedProposalsAPI::AssignmentInput> assignments{};
    friend bool operator==(const Edit &, const Edit &) = default;
};
struct ChooseAgent
{
    QString assignmentId{};
    QString agentId{};
    friend bool operator==(const ChooseAgent &, const ChooseAgent &) = default;
};
struct StartAgent
{
    QString assignmentId{};
    friend bool operator==(const StartAgent &, const StartAgent &) = default;
};
struct Approve
{
    friend bool operator==(const Approve &, const Approve &) = default;
};
struct Decline
{
    friend bool operator==(const Decline &, const Decline &) = default;
};
struct Lock
{
    friend bool operator==(const Lock &, const Lock &) = default;
};
struct Withdraw
{
    friend bool operator==(const Withdraw &, const Withdraw &) = default;
};
struct Discuss
{
    friend bool operator==(const Discuss &, const Discuss &) = default;
};
} // namespace proposalaction

using SharedProposalAction = std::variant<proposalaction::RequestChanges, proposalaction::Edit,
    proposalaction::ChooseAgent, proposalaction::StartAgent, proposalaction::Approve, proposalaction::Decline,
    proposalaction::Lock, proposalaction::Withdraw, proposalaction::Discuss>;

// What became of an action, as the screen shows it.
namespace proposaloutcome {
// The action took effect; the card now sits in the store.
struct Updated
{
    SharedProposal proposal{};
    friend bool operator==(const Updated &, const Updated &) = default;
};
// Open this thread: the discussion, or where the started agent works.
struct Opened
{
    QString threadId{};
    friend bool operator==(const Opened &, const Opened &) = default;
};
// The proposal (or the chosen agent) was not what the screen showed; the
// card was reloaded (none when the reload gave none) and message is shown.
struct Refreshed
{
    std::optional<SharedProposal> proposal{};
    QString message{};
    friend bool operator==(const Refreshed &, const Refreshed &) = default;
};
struct Failed
{
    QString message{};
    friend bool operator==(const Failed &, const Failed &) = default;
};
// Nothing to show: nobody signed in, or the reply is no longer current.
struct Discarded
{
    friend bool operator==(const Discarded &, const Discarded &) = default;
};
} // namespace proposaloutcome

using SharedProposalOutcome = std::variant<proposaloutcome::Updated, proposaloutcome::Opened,
    proposaloutcome::Refreshed, proposaloutcome::Failed, proposaloutcome::Discarded>;

} // namespace quorell
