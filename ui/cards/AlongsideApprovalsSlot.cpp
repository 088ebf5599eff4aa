/*
 * Places the approval spot at the bottom right of its pane and tells the host how much room it
 * takes from the conversation. attach() looks up the queue and the model in the environment, and
 * when either differs makeSpot() builds a new spot with actions that send answers to the model.
 * Changes of the queue then pass through refreshSpot(), which guards the keyboard while an answer
 * is being sent, and end in place(), which sets the geometry and reports the room. Written answers
 * to key questions take a separate path, through the sheet that setWriting() presents.
 */
#include "ui/cards/AlongsideApprovalsSlot.h"

#include "viewmodels/approvals/AlongsideApprovals.h"
#include "ui/cards/AlongsideApprovalSpot.h"
#include "ui/cards/AlongsideApprovalSpotMotion.h"
#include "ui/cards/ApprovalBlock.h"
#include "ui/cards/KeyQuestionAnswerSheet.h"
#include "ui/focus/EnvironmentValues.h"
#include "ui/focus/FocusHandover.h"
#include "viewmodels/approvals/AlongsideApprovalsSlotModel.h"

#include <QtCore/QEvent>

#include <cmath>
#include <utility>

namespace quorell {

AlongsideApprovalsSlot::AlongsideApprovalsSlot(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AlongsideApprovalsSlot"));
    // What a screen reader hears while it holds the keyboard for an answer.
    setAccessibleName(QStringLiteral("Approvals"));
    hide();
    attach();
}

AlongsideApprovalsSlot::~AlongsideApprovalsSlot()
{
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
}

AlongsideApprovalSpot *AlongsideApprovalsSlot::spot() const
{
    return m_spot;
}

int AlongsideApprovalsSlot::horizontalPadding(bool compact)
{
    return compact ? 16 : 18;
}

double AlongsideApprovalsSlot::bottomPadding(bool compact, double paneWidth, double bottomBarHeight)
{
    // With a bar of 60 the gap is 68, just above the bar; a wide pane that is not compact gets 18
    // whatever the bar's height.
    return !compact && paneWidth >= widePaneWidth ? 18 : bottomBarHeight + 8;
}

bool AlongsideApprovalsSlot::coversColumn(bool compact, double paneWidth, int columnWidth)
{
    if (compact)
        return true;
    // The column is centred: in a pane of 1000 a column of 600 ends at 800. The card begins at
    // 1000 - 18 - spotWidth and covers the column when that lies left of 800.
    const double columnRight = (paneWidth + columnWidth) / 2;
    return paneWidth - horizontalPadding(compact) - spotWidth < columnRight;
}

void AlongsideApprovalsSlot::setPaneWidth(double width)
{
    m_paneWidth = width;
    place();
}

void AlongsideApprovalsSlot::setBottomBarHeight(double height)
{
    m_bottomBarHeight = height;
    place();
}

void AlongsideApprovalsSlot::setColumnWidth(int width)
{
    m_columnWidth = width;
    place();
}

void AlongsideApprovalsSlot::setCompact(bool compact)
{
    m_compact = compact;
    if (m_spot)
        m_spot->setCompact(compact);
    place();
}

bool AlongsideApprovalsSlot::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange) {
        if (m_watchedParent)
            m_watchedParent->removeEventFilter(this);
        // The parent has already changed when this event arrives, so parentWidget() is the new one
        // and the filter moves over to it.
        m_watchedParent = parentWidget();
        if (m_watchedParent)
            m_watchedParent->installEventFilter(this);
        attach();
    }
    return handled;
}

bool AlongsideApprovalsSlot::eventFilter(QObject *watched, QEvent *event)
{
    // The event's type first: a watched object being destroyed is no longer
    // of its own type.
    const QEvent::Type type = event->type();
    // attach() rather than place(), so the environment is looked up again too; it ends in place(),
    // which covers the new size.
    if ((type == QEvent::Resize || type == QEvent::Show) && watched == m_watchedParent)
        attach();
    else if (type == QEvent::LayoutRequest && watched == m_spot)
        place();
    return QWidget::eventFilter(watched, event);
}

void AlongsideApprovalsSlot::attach()
{
    const std::optional<QPointer<AlongsideApprovals>> approvals = environmentValue<AlongsideApprovalsKey>(this);
    const std::optional<QPointer<AlongsideApprovalsSlotModel>> model =
        environmentValue<AlongsideApprovalsSlotModelKey>(this);
    AlongsideApprovals *nextApprovals = approvals && model ? approvals->data() : nullptr;
    AlongsideApprovalsSlotModel *nextModel = nextApprovals && model ? model->data() : nullptr;
    if (nextApprovals != m_approvals || nextModel != m_model) {
        // Drops the connections to the earlier queue, whose changes would otherwise go on reaching
        // this slot beside those of the new one.
        if (m_approvals)
            m_approvals->disconnect(this);
        if (m_model)
            m_model->disconnect(this);
        // A queue without a model counts as no queue, so no spot is built with answers that have
        // nowhere to go.
        m_approvals = nextModel ? nextApprovals : nullptr;
        m_model = nextModel;
        // A sheet still open belongs to an approval of the earlier queue.
        setWriting(std::nullopt);
        makeSpot();
    }
    place();
}

void AlongsideApprovalsSlot::makeSpot()
{
    // Deleted at once, which clears m_spot; with no queue or model the slot then stays without a
    // spot.
    delete m_spot.data();
    if (!m_approvals || !m_model)
        return;
    AlongsideApprovals &approvals = *m_approvals;
    // The actions hold guarded pointers, which read null once the model or the queue is destroyed.
    const QPointer<AlongsideApprovalsSlotModel> model = m_model;
    AlongsideApprovalSpotActions actions{
        .errorText =
            [model](const AlongsideApproval &approval) { return model ? model->errorText(approval) : std::nullopt; },
        .isAnswered = [model](const AlongsideApproval &approval) { return model && model->isAnswered(approval); },
        .onApprove =
            [model, approvals = m_approvals](const AlongsideApproval &approval) {
                if (model && approvals)
                    model->answer(*approvals, approval, true);
            },
        .onDeny =
            [model, approvals = m_approvals](const AlongsideApproval &approval) {
                if (model && approvals)
                    model->answer(*approvals, approval, false);
            },
        .onChoose =
            [model, approvals = m_approvals](const AlongsideApproval &approval, const QString &choice) {
                if (model)
                    model->sendKeyQuestionAnswer(approvals, approval, choice, std::nullopt);
            },
        .onAnswer =
            [model, approvals = m_approvals](const AlongsideApproval &approval, const ApprovalCardAction &action) {
                if (model && approvals)
                    model->answer(*approvals, approval, action);
            },
        .onWrite = [this](const AlongsideApproval &approval) { setWriting(approval); },
    };
    m_spot = new AlongsideApprovalSpot(approvals, std::move(actions), this);
    m_spot->setCompact(m_compact);
    m_spot->setCollapsed(m_collapsed);
    // The slot has no layout to follow the spot's size, so eventFilter() catches its layout
    // requests and places it again.
    m_spot->installEventFilter(this);
    connect(m_spot, &AlongsideApprovalSpot::focusReleased, this, &AlongsideApprovalsSlot::focusReleased);
    m_spot->show();
    // The spot keeps a reference: it goes before the approvals do.
    connect(&approvals, &QObject::destroyed, this, [this] {
        delete m_spot.data();
        setWriting(std::nullopt);
        // m_spot is null by now, so this hides the slot and reserves nothing.
        place();
    });
    // Connected after the spot, whose constructor connects to the same signal. Qt calls slots in
    // the order of connection, so the spot has already refreshed its card when refreshSpot() reads
    // it.
    connect(&approvals, &AlongsideApprovals::changed, this, [this] { refreshSpot(); });
    // No place() here: a change of the spot's height comes back as a layout request.
    connect(m_model, &AlongsideApprovalsSlotModel::changed, this, [this] {
        if (m_spot)
            m_spot->refresh();
    });
    refreshSpot();
}

void AlongsideApprovalsSlot::refreshSpot()
{
    if (!m_spot || !m_approvals)
        return;
    const bool answering = m_approvals->answeringId().has_value();
    // A spot disabled with the keyboard in it would drop it: the slot holds
    // it while the answer is sent and the card settles, then hands it to the
    // next approval asking, or, with none left, to the host.
    if (answering && FocusHandover(m_spot).holdsFocus())
        setFocus(Qt::OtherFocusReason);
    m_spot->setEnabled(!answering);
    // The slot holds the keyboard from an answer being sent. With nothing showing the host gets
    // it, and an asking card takes it over; while a card is still leaving the slot keeps it until
    // a later change.
    if (!answering && hasFocus()) {
        const std::optional<AlongsideApprovalsShowing> &showing = m_approvals->showing();
        if (!showing)
            Q_EMIT focusReleased();
        else if (showing->phase.kind == AlongsideApprovalsPhase::Kind::asking && m_spot->card())
            FocusHandover(this).handTo(m_spot->card(), nullptr);
    }
    place();
}

void AlongsideApprovalsSlot::setCollapsed(bool collapsed)
{
    if (std::exchange(m_collapsed, collapsed) == collapsed)
        return;
    if (m_spot)
        m_spot->setCollapsed(collapsed);
    place();
}

int AlongsideApprovalsSlot::spotWidthInPane() const
{
    const QWidget *pane = parentWidget();
    const int paneWidth = pane ? pane->width() : 0;
    // A compact pane of 390 gives 390 - 2 * 16 = 358, and a pane narrower than its padding gives 0
    // instead of a negative width.
    return m_compact ? std::max(0, paneWidth - 2 * horizontalPadding(m_compact)) : AlongsideApprovalsSlot::spotWidth;
}

int AlongsideApprovalsSlot::roomForHeight(int spotHeight) const
{
    // The conversation ends above the card, the card's gap above the bar again.
    const bool overConversation = bottomPadding(m_compact, m_paneWidth, m_bottomBarHeight) > m_bottomBarHeight;
    // A card of 200 over the column, with a bar of 60 and a gap of 68, needs 200 + 16 = 216. In a
    // wide pane with the same bar the gap of 18 is less than 60, so nothing is reserved.
    return spotHeight > 0 && overConversation && coversColumn(m_compact, m_paneWidth, m_columnWidth)
        ? spotHeight + 2 * 8
        : 0;
}

// Answers for either form, whichever one shows, since heightFor() can measure the hidden one too.
int AlongsideApprovalsSlot::roomFor(bool collapsed) const
{
    if (!m_spot || !parentWidget() || !m_approvals || !m_approvals->showing())
        return 0;
    return roomForHeight(m_spot->heightFor(spotWidthInPane(), collapsed));
}

void AlongsideApprovalsSlot::place()
{
    QWidget *pane = parentWidget();
    if (!m_spot || !pane || !m_approvals || !m_approvals->showing()) {
        hide();
        reserve(0);
    } else {
        const int padding = horizontalPadding(m_compact);
        // Rounded up, so a fractional bar height never lets the card reach into the gap.
        const int bottom = static_cast<int>(std::ceil(bottomPadding(m_compact, m_paneWidth, m_bottomBarHeight)));
        const int spotWidth = spotWidthInPane();
        // The top edge is then held at 0: in a pane of 500 with a bottom gap of 68, a card of 200
        // starts at 232, while one of 460 would start at -28 and is put at 0.
        const int spotHeight = m_spot->heightFor(spotWidth, m_collapsed);
        // Only the card's own rectangle: the padding around it stays the pane's,
        // so the bottom bar beneath keeps its clicks.
        setGeometry(pane->width() - padding - spotWidth, std::max(0, pane->height() - bottom - spotHeight), spotWidth,
            spotHeight);
        m_spot->setGeometry(0, 0, spotWidth, spotHeight);
        show();
        raise();
        reserve(roomForHeight(spotHeight));
    }
    // Both forms are compared, because the room of the form that is hidden can change while the
    // reserved height stays the same.
    const std::pair<int, int> rooms{roomFor(false), roomFor(true)};
    if (std::exchange(m_rooms, rooms) != rooms)
        Q_EMIT roomChanged();
}

void AlongsideApprovalsSlot::reserve(int height)
{
    // Signals real changes only; place() runs on each layout request and often arrives at the same
    // height.
    if (std::exchange(m_reservedHeight, height) != height)
        Q_EMIT reservedHeightChanged();
}

void AlongsideApprovalsSlot::setWriting(std::optional<AlongsideApproval> approval)
{
    m_writing = std::move(approval);
    // The approval's id is the key of the sheet, and no approval means no key.
    const std::optional<QString> key = m_writing ? std::optional<QString>(m_writing->id) : std::nullopt;
    m_sheet.present(
        key,
        [this]() -> QDialog * {
            const QPointer<AlongsideApprovalsSlotModel> model = m_model;
            const QPointer<AlongsideApprovals> approvals = m_approvals;
            // The sheet works on its own copy, since m_writing is reset by the last callback and
            // replaced by the next call.
            const AlongsideApproval approval = *m_writing;
            // Once the model is gone the approval no longer counts as waiting.
            auto isStillWaiting = [model, approval] { return model && model->isStillWaiting(approval); };
            // Without its model the send fails, as an answer nobody takes.
            KeyQuestionAnswerSheet::Send send =
                model ? model->keyQuestionSend(approvals, approval) : KeyQuestionAnswerSheet::Send();
            return new KeyQuestionAnswerSheet(approval, std::move(send), std::move(isStillWaiting), this);
        },
        [this] { m_writing.reset(); });
}

} // namespace quorell
