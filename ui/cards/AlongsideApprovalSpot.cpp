/*
 * Keeps one approval card, its folded form and a link to the next approval in step with the queue
 * in m_approvals. A change of the queue or of the collapsed state runs refresh(), which keeps the
 * card while the shown approval's id stays the same and otherwise has makeCard() build a new one
 * inside a DriftOut. Answers travel the other way: the card calls a lambda from makeCard(), which
 * passes m_shown on to the host's m_actions. Keyboard focus is noted before the card is touched
 * and settled afterwards, so the order of steps in refresh() matters.
 */
#include "ui/cards/AlongsideApprovalSpot.h"

#include "viewmodels/approvals/AlongsideApprovals.h"
#include "ui/cards/AlongsideApprovalSpotMotion.h"
#include "ui/cards/ApprovalBlock.h"
#include "ui/cards/ApprovalBlockButtons.h"
#include "ui/cards/CollapsedApprovalCard.h"
#include "ui/design/Typography.h"
#include "ui/focus/FocusHandover.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

// Between the card and the link to the next one.
constexpr int linkSpacing = 4;

bool isSpotSlackDraft(const AlongsideApproval &approval)
{
    return std::holds_alternative<AlongsideApprovalSlackDraftSource>(approval.source);
}

bool isSpotKeyQuestion(const AlongsideApproval &approval)
{
    return std::holds_alternative<AlongsideApprovalKeyQuestionSource>(approval.source);
}

} // namespace

QString AlongsideApprovalSpot::waitingText(qsizetype count)
{
    if (count == 1)
        return QStringLiteral("1 more waiting");
    // Zero gives "0 more waiting", which refresh() does set, but on a link that offersNext() keeps
    // hidden.
    return QStringLiteral("%1 more waiting").arg(count);
}

AlongsideApprovalSpot::AlongsideApprovalSpot(AlongsideApprovals &approvals, AlongsideApprovalSpotActions actions,
    QWidget *parent)
    : QWidget(parent)
    , m_approvals(approvals)
    , m_actions(std::move(actions))
    , m_next(new CardTextButton(QString(), appCaption(this), StoneColor::textSecondary, this))
    , m_collapsedCard(new CollapsedApprovalCard(this))
{
    setObjectName(QStringLiteral("AlongsideApprovalSpot"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(linkSpacing);
    m_collapsedCard->hide();
    column->addWidget(m_collapsedCard);
    m_next->setObjectName(QStringLiteral("next-approval"));
    m_next->setAccessibleDescription(QStringLiteral("Shows the next approval"));
    // The link at the trailing edge, 4 in from it.
    auto *nextRow = new QHBoxLayout;
    nextRow->setContentsMargins(0, 0, 0, 0);
    nextRow->setSpacing(0);
    nextRow->addStretch(1);
    nextRow->addWidget(m_next);
    nextRow->addSpacing(4);
    column->addLayout(nextRow);
    // The card is not touched here; it follows when the queue reports a change.
    connect(m_next, &QAbstractButton::clicked, this, [this] { m_approvals.showNext(); });
    connect(&m_approvals, &AlongsideApprovals::changed, this, &AlongsideApprovalSpot::refresh);
    // The queue may already show an approval, for which no signal would come.
    refresh();
}

AlongsideApprovalSpot::~AlongsideApprovalSpot() = default;

QAbstractButton *AlongsideApprovalSpot::nextLink() const
{
    return m_next;
}

// Read when a motion starts, so one that is already running keeps its path and timing.
void AlongsideApprovalSpot::setReducesMotion(bool reduces)
{
    m_reducesMotion = reduces;
}

void AlongsideApprovalSpot::setCompact(bool compact)
{
    // Kept as well as passed on, so that a card made later starts with the same value.
    m_compact = compact;
    if (m_card)
        m_card->setCompact(compact);
}

void AlongsideApprovalSpot::setAccessibilityTextSize(bool accessibilityTextSize)
{
    m_accessibilityTextSize = accessibilityTextSize;
    if (m_card)
        m_card->setAccessibilityTextSize(accessibilityTextSize);
}

void AlongsideApprovalSpot::setCollapsed(bool collapsed)
{
    if (std::exchange(m_collapsed, collapsed) != collapsed)
        refresh();
}

bool AlongsideApprovalSpot::offersNext() const
{
    const std::optional<AlongsideApprovalsShowing> &showing = m_approvals.showing();
    // While the shown approval is leaving this is false even with others waiting, so the link goes
    // during the drift.
    return showing && showing->phase.kind == AlongsideApprovalsPhase::Kind::asking && !m_approvals.waiting().isEmpty();
}

int AlongsideApprovalSpot::heightFor(int width, bool collapsed) const
{
    if (!m_approvals.showing() || !m_drift)
        return 0;
    // The form that shows is laid out: its layout knows best.
    if (collapsed == m_collapsed)
        return hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
    if (collapsed)
        return m_collapsedCard->sizeHint().height();
    // The whole form is hidden now, so its height is added up by hand: a card of 200 with a link
    // of 16 gives 200 + 4 + 16 = 220, and 200 without the link.
    const int link = offersNext() ? linkSpacing + m_next->sizeHint().height() : 0;
    return m_drift->heightForWidth(width) + link;
}

void AlongsideApprovalSpot::removeCard()
{
    // At once from the screen; deleted later, since an answer of the card
    // may be what changed the queue.
    if (m_drift) {
        layout()->removeWidget(m_drift);
        m_drift->setParent(nullptr);
        m_drift->deleteLater();
    }
    // The deferred delete would clear these pointers only later; until then refresh() would take
    // the outgoing card for the current one.
    m_drift = nullptr;
    m_card = nullptr;
    m_shown.reset();
}

void AlongsideApprovalSpot::makeCard(const AlongsideApprovalsShowing &showing)
{
    removeCard();
    m_shown = showing.approval;
    // Read when the answer is given, so it carries the approval as refresh() last stored it. It
    // returns a copy, which stays whole if the answer changes the queue and m_shown is reset
    // meanwhile.
    const auto shown = [this] { return *m_shown; };
    ApprovalBlockActions actions{
        .onApprove =
            [this, shown] {
                if (m_actions.onApprove)
                    m_actions.onApprove(shown());
            },
        .onDeny =
            [this, shown] {
                if (m_actions.onDeny)
                    m_actions.onDeny(shown());
            },
        .onChoose =
            [this, shown](const QString &choice) {
                if (m_actions.onChoose)
                    m_actions.onChoose(shown(), choice);
            },
        .onAnswer =
            [this, shown](const ApprovalCardAction &action) {
                if (m_actions.onAnswer)
                    m_actions.onAnswer(shown(), action);
            },
        .onWrite = {},
    };
    if (isSpotKeyQuestion(showing.approval))
        actions.onWrite = [this, shown] {
            if (m_actions.onWrite)
                m_actions.onWrite(shown());
        };
    ApprovalBlockInputs inputs;
    inputs.approval = showing.approval;
    inputs.phase = showing.phase;
    auto *card = new ApprovalBlock(std::move(inputs), std::move(actions), isSpotSlackDraft(showing.approval), this);
    card->setCompact(m_compact);
    card->setAccessibilityTextSize(m_accessibilityTextSize);
    m_card = card;
    // DriftOut becomes the card's parent, so removing the drift removes the card with it.
    m_drift = new DriftOut(card, this);
    m_drift->setVisible(!m_collapsed);
    // Index 0 keeps the card above the folded form and the link. The cast holds because the
    // constructor installs a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_drift);
    m_drift->arrive(m_reducesMotion);
}

void AlongsideApprovalSpot::refresh()
{
    // Noted before the card goes, which would drop the keyboard.
    const FocusHandover focus(m_drift);
    const std::optional<AlongsideApprovalsShowing> &showing = m_approvals.showing();
    if (!showing) {
        // Handed on first: the card going would send it to what follows.
        if (focus.holdsFocus())
            Q_EMIT focusReleased();
        removeCard();
        m_collapsedCard->hide();
        m_next->hide();
        return;
    }
    // The id decides, not the content: when the approval "a" goes from asking to leaving, its card
    // is updated in place, and when "b" follows, a new card is made.
    const bool remade = !m_card || !m_shown || m_shown->id != showing->approval.id;
    if (remade)
        makeCard(*showing);
    // Stored for a kept card too, since the approval's content may differ under the same id.
    m_shown = showing->approval;
    const AlongsideApproval &approval = showing->approval;
    const bool actionsDisabled = m_actions.isAnswered && m_actions.isAnswered(approval);
    // An answer disabled with the keyboard on it would send the keyboard on
    // to whatever follows, the page scrolling there: the card holds it.
    const QPointer<QWidget> focused = focus.holdsFocus() ? QApplication::focusWidget() : nullptr;
    if (!remade && focused && actionsDisabled)
        m_card->setFocus(Qt::OtherFocusReason);
    // A new card needs this as well: it was built without the error text, the disabled state and
    // the height limit.
    m_card->setInputs({
        .approval = approval,
        .phase = showing->phase,
        .errorText = m_actions.errorText ? m_actions.errorText(approval) : std::nullopt,
        .actionsDisabled = actionsDisabled,
        .maxTextHeight = maxTextHeight,
        .fromAnotherThread = m_approvals.waitsElsewhere(approval),
    });
    // A kept card that took the keyboard above gives it back to the control that had it, provided
    // that control is enabled and the focus has not moved on since. The QPointer reads null if the
    // control was deleted in between.
    if (remade)
        // The next approval takes the keyboard from the one answered.
        focus.handTo(m_card, nullptr);
    else if (focused && focused != m_card && focused->isEnabled() && QApplication::focusWidget() == m_card)
        focused->setFocus(Qt::OtherFocusReason);
    // Repeating the same value does nothing in DriftOut, so a refresh during the drift does not
    // restart it.
    m_drift->setLeaving(showing->phase.kind == AlongsideApprovalsPhase::Kind::leaving, m_reducesMotion);
    // The folded form is filled even while hidden, so heightFor() can measure it and unfolding or
    // folding shows current content.
    m_collapsedCard->setApproval(approval, m_approvals.waitsElsewhere(approval));
    m_drift->setVisible(!m_collapsed);
    m_collapsedCard->setVisible(m_collapsed);

    m_next->setText(waitingText(m_approvals.waiting().size()));
    m_next->setAccessibleName(m_next->text());
    m_next->updateGeometry();
    m_next->setVisible(offersNext() && !m_collapsed);
}

} // namespace quorell
