/*
 * Shows at most one of three stacked marks for a conversation's activity. All three are created
 * once and kept; activityGlyphMark maps the activity to a mark, and apply then switches visibility
 * to match. Since the frame's size is fixed, changing or clearing the activity does not shift what
 * is laid out beside it.
 */
#include "ui/sidebar/ConversationActivityGlyph.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/sidebar/ActivityMarks.h"
#include "ui/sidebar/StatusRing.h"

namespace quorell {

namespace {

void centre(QWidget &mark, int side)
{
    // Integer division puts a 7-pixel mark in the 12-pixel frame at 2, leaving 3 pixels on the
    // right and below. The mark must already have its final size, as it is not centred again
    // later.
    mark.move((side - mark.width()) / 2, (side - mark.height()) / 2);
}

} // namespace

ConversationActivityGlyph::ConversationActivityGlyph(const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_ring(new StatusRing(clock, this))
    , m_waiting(new WaitingMark(this))
    , m_dot(new ActivityDot(this))
{
    setObjectName(QStringLiteral("ConversationActivityGlyph"));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(*this);
    hideFromAccessibility(*m_ring);
    centre(*m_ring, side);
    centre(*m_waiting, side);
    centre(*m_dot, side);
    apply();
}

void ConversationActivityGlyph::setActivity(const std::optional<ConversationActivity> &activity)
{
    if (activity == m_activity)
        return;
    m_activity = activity;
    apply();
}

void ConversationActivityGlyph::setProminent(bool prominent)
{
    // Hidden marks are told too, so whichever one apply shows next already has the right ink.
    m_ring->setProminent(prominent);
    m_waiting->setProminent(prominent);
    m_dot->setProminent(prominent);
}

void ConversationActivityGlyph::setReducesMotion(bool reduces)
{
    m_ring->setReducesMotion(reduces);
}

QWidget *ConversationActivityGlyph::shownMark() const
{
    for (QWidget *mark :
        {static_cast<QWidget *>(m_ring), static_cast<QWidget *>(m_waiting), static_cast<QWidget *>(m_dot)}) {
        // isHidden reads the mark's own flag; isVisible would also be false for the chosen mark
        // while the glyph or a parent is not shown.
        if (!mark->isHidden())
            return mark;
    }
    return nullptr;
}

ActivityGlyphMark activityGlyphMark(const std::optional<ConversationActivity> &activity)
{
    using Kind = ConversationActivity::Kind;
    if (!activity)
        return ActivityGlyphMark::none;
    switch (activity->kind) {
    case Kind::moving:
    case Kind::quiet:
    case Kind::pausedForMac:
    case Kind::paused:
        return ActivityGlyphMark::ring;
    case Kind::waiting:
        return ActivityGlyphMark::waiting;
    case Kind::unread:
        return ActivityGlyphMark::dot;
    // These kinds draw nothing here. With no default case, a compiler can warn when a new kind is
    // not handled.
    case Kind::broken:
    case Kind::unsent:
        break;
    }
    return ActivityGlyphMark::none;
}

void ConversationActivityGlyph::apply()
{
    using Kind = ConversationActivity::Kind;
    const ActivityGlyphMark mark = activityGlyphMark(m_activity);
    QWidget *shown = mark == ActivityGlyphMark::ring ? static_cast<QWidget *>(m_ring)
        : mark == ActivityGlyphMark::waiting         ? static_cast<QWidget *>(m_waiting)
        : mark == ActivityGlyphMark::dot             ? static_cast<QWidget *>(m_dot)
                                                     : nullptr;
    // Set even when the ring is about to be hidden, so it does not keep turning out of sight once
    // the activity stops moving.
    m_ring->setTurning(m_activity && m_activity->kind == Kind::moving);
    m_ring->setVisible(shown == m_ring);
    m_waiting->setVisible(shown == m_waiting);
    m_dot->setVisible(shown == m_dot);
}

} // namespace quorell
