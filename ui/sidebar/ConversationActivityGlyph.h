#pragma once

#include "viewmodels/sidebar/ConversationActivity.h"

#include <QtWidgets/QWidget>

#include <optional>

namespace quorell {

class ActivityDot;
class Clock;
class StatusRing;
class WaitingMark;

// The mark an activity shows beside a conversation.
enum class ActivityGlyphMark { none, ring, waiting, dot };
ActivityGlyphMark activityGlyphMark(const std::optional<ConversationActivity> &activity);

// The activity's mark, centred in a 12 × 12 frame that it keeps even when it
// draws nothing (broken, unsent, no activity): a turning ring while moving, a
// still ring while quiet or paused, the waiting mark, or the unread dot.
// Hidden from accessibility, the ring inside it too.
class ConversationActivityGlyph final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 12;

    // clock outlives the glyph; the ring turns by it.
    explicit ConversationActivityGlyph(const Clock &clock, QWidget *parent = nullptr);

    const std::optional<ConversationActivity> &activity() const { return m_activity; }
    void setActivity(const std::optional<ConversationActivity> &activity);
    void setProminent(bool prominent);
    void setReducesMotion(bool reduces);

    // The mark shown now, or none.
    QWidget *shownMark() const;

private:
    void apply();

    std::optional<ConversationActivity> m_activity;
    StatusRing *m_ring;
    WaitingMark *m_waiting;
    ActivityDot *m_dot;
};

} // namespace quorell
