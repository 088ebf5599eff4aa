#pragma once

namespace quorell {

// How an answer to an approval ended: the server took it, refused it (the
// card shows the refusal), failed in a way that was recorded on the card, or
// was dropped because its session was gone or replaced.
enum class ApprovalAnswerOutcome { accepted, refused, failedRecorded, discarded };

} // namespace quorell
