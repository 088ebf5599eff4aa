#pragma once

#include "models/timeline/AlongsideApprovalsShowing.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace quorell {

class AlongsideApprovals;
class ApprovalBlock;
class CardTextButton;
class CollapsedApprovalCard;
class DriftOut;

// What depends on where a shown approval came from; the approvals slot gives
// it. Every answer receives the shown approval first.
struct AlongsideApprovalSpotActions
{
    std::function<std::optional<QString>(const AlongsideApproval &)> errorText;
    // True: the card's answer controls are disabled.
    std::function<bool(const AlongsideApproval &)> isAnswered;
    std::function<void(const AlongsideApproval &)> onApprove;
    std::function<void(const AlongsideApproval &)> onDeny;
    std::function<void(const AlongsideApproval &, const QString &choice)> onChoose;
    std::function<void(const AlongsideApproval &, const ApprovalCardAction &action)> onAnswer;
    // Offered for key questions only.
    std::function<void(const AlongsideApproval &)> onWrite;
};

// The place beside a conversation where the one approval that `approvals`
// shows is presented as an approval card, arriving and drifting away, with a
// link that rotates to the next waiting one. Follows the queue's changes; the
// host calls refresh() when what `errorText` or `isAnswered` read changes.
// A card lives as long as its approval id shows, so a rotated-back approval
// opens fresh. Nothing is drawn while nothing shows. While collapsed it
// shows the approval folded to two lines, without answers or the link.
class AlongsideApprovalSpot final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxTextHeight = 240;

    // approvals outlives the spot.
    AlongsideApprovalSpot(AlongsideApprovals &approvals, AlongsideApprovalSpotActions actions,
        QWidget *parent = nullptr);
    ~AlongsideApprovalSpot() override;

    // Environment values the host reads for it; all off by default.
    void setReducesMotion(bool reduces);
    void setCompact(bool compact);
    void setAccessibilityTextSize(bool accessibilityTextSize);

    // Reads the queue and the actions again.
    void refresh();

    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    // How tall the spot is at that width, whole or collapsed, whichever
    // shows; 0 while nothing shows.
    int heightFor(int width, bool collapsed) const;

    ApprovalBlock *card() const { return m_card; }
    CollapsedApprovalCard *collapsedCard() const { return m_collapsedCard; }
    DriftOut *drift() const { return m_drift; }
    QAbstractButton *nextLink() const;

    // "1 more waiting", else the count and " more waiting".
    static QString waitingText(qsizetype count);

Q_SIGNALS:
    // The keyboard was in a card that went with no card after it: the host
    // gives it on, where the person goes on working.
    void focusReleased();

private:
    void makeCard(const AlongsideApprovalsShowing &showing);
    void removeCard();
    // The link to the next approval is offered now, collapsed or not.
    bool offersNext() const;

    AlongsideApprovals &m_approvals;
    AlongsideApprovalSpotActions m_actions;
    // The approval the card was last built from: what its answers carry.
    std::optional<AlongsideApproval> m_shown;
    QPointer<DriftOut> m_drift;
    QPointer<ApprovalBlock> m_card;
    CardTextButton *m_next;
    CollapsedApprovalCard *m_collapsedCard;
    bool m_collapsed = false;
    bool m_reducesMotion = false;
    bool m_compact = false;
    bool m_accessibilityTextSize = false;
};

} // namespace quorell
