#pragma once

#include "models/common/SharedOptional.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

// Why a message sent into a running turn did not reach it in time.
enum class SentIntoRunLate {
    // The turn had finished; the message is being sent again as a new one.
    sendingAsNew,
    // Too late and not delivered (another author's message, or refused).
    notDelivered,
};

// Who wrote a message, where it came from and how it stands to an agent's
// running turn: what the display form of a message and its bubble carry
// alike. The author fields and the trust mark come from the backend message;
// the chat screen sets the sender name, the Slack origin and the
// sent-into-run fields. Each loaded message's display form and bubble share
// one (SharedValue), and the ids and names few messages have are kept apart
// (SharedOptional).
struct MessageOrigin
{
    std::optional<QString> authorId{};
    // "agent" for agents.
    std::optional<QString> authorType{};
    // The trusted agent-source mark; needed before the bubble offers tasks.
    bool isTrustedTaskSource{false};
    SharedOptional<QString> parentMessageId{};
    std::optional<QString> senderName{};
    bool isFromSlack{false};
    // A user message sent into an agent's running turn: that agent's name
    // ("The agent" when it is not found).
    SharedOptional<QString> sentIntoRunAgentName{};
    bool sentIntoRunPending{false};
    bool sentIntoRunMayAnswerNext{false};
    std::optional<SentIntoRunLate> sentIntoRunLate{};
    bool answersSentIntoRun{false};

    bool operator==(const MessageOrigin &) const = default;
};

size_t qHash(const MessageOrigin &origin, size_t seed = 0);

} // namespace quorell
