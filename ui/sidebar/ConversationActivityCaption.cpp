#include "ui/sidebar/ConversationActivityCaption.h"

#include "ui/design/AccessibilityHidden.h"

#include <QtCore/QEvent>

namespace quorell {

StoneColor captionColor(ConversationActivity::Kind kind)
{
    switch (kind) {
    case ConversationActivity::Kind::moving:
        return StoneColor::accent;
    case ConversationActivity::Kind::broken:
        return StoneColor::error;
    case ConversationActivity::Kind::quiet:
    case ConversationActivity::Kind::waiting:
    case ConversationActivity::Kind::pausedForMac:
    case ConversationActivity::Kind::paused:
    case ConversationActivity::Kind::unsent:
    case ConversationActivity::Kind::unread:
        break;
    }
    return StoneColor::textTertiary;
}

ConversationActivityCaption::ConversationActivityCaption(const QFont &font, QWidget *parent)
    : OneLineText(parent)
    , m_font(font)
{
    setObjectName(QStringLiteral("ConversationActivityCaption"));
    hideFromAccessibility(*this);
    apply();
}

void ConversationActivityCaption::setActivity(const std::optional<ConversationActivity> &activity)
{
    if (activity == m_activity)
        return;
    m_activity = activity;
    apply();
}

void ConversationActivityCaption::setProminent(bool prominent)
{
    if (prominent == m_prominent)
        return;
    m_prominent = prominent;
    apply();
}

void ConversationActivityCaption::changeEvent(QEvent *event)
{
    OneLineText::changeEvent(event);
    if (event->type() == QEvent::ParentChange)
        updateVisibility();
}

// Takes no room without an activity. A caption that is a window of its own
// is shown by whoever made it; one made before its parent is shown once it
// has one.
void ConversationActivityCaption::updateVisibility()
{
    if (!m_activity)
        hide();
    else if (!isWindow())
        show();
}

void ConversationActivityCaption::apply()
{
    updateVisibility();
    if (!m_activity) {
        setText({});
        return;
    }
    QFont shown = m_font;
    if (m_activity->kind == ConversationActivity::Kind::waiting)
        shown.setWeight(QFont::DemiBold);
    setFont(shown);
    setText(m_activity->label());
    // On an emphasised (accent) fill the secondary text colour is hardly legible:
    // every case takes the fill's own ink there.
    setColor(m_prominent ? StoneColor::buttonText : captionColor(m_activity->kind));
}

} // namespace quorell
