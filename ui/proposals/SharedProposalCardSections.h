#pragma once

#include <functional>

class QWidget;

namespace quorell {

struct SharedProposal;

// The part of a proposal card above its actions: the header, the content
// with its responsibilities (or the state of a text this device can't open
// yet, whose button calls retryOpening), the approvals and the comments.
QWidget *makeSharedProposalCardSections(const SharedProposal &card, std::function<void()> retryOpening,
    QWidget *parent);

} // namespace quorell
