#include "ui/agents/AgentIconButton.h"

#include "ui/design/FocusRing.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

AgentIconButton::AgentIconButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_face(new AgentFace({}, 64, this))
{
    setObjectName(QStringLiteral("agentIconButton"));
    setAccessibleName(QStringLiteral("Change icon"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(m_face, 0, Qt::AlignHCenter);
    QLabel *change =
        timelineRowLabel(appFont(this, TextStyle::caption, FontWeight::semibold), StoneColor::accent, this);
    change->setText(QStringLiteral("Change"));
    // Inside a button a label takes the button's text role; it keeps its own ink.
    change->setForegroundRole(QPalette::WindowText);
    change->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(change, 0, Qt::AlignHCenter);
    m_face->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AgentIconButton::setLook(const AgentFaceLook &look, const QString &accessibleValue)
{
    m_face->setLook(look);
    setAccessibleDescription(accessibleValue);
}

const AgentFaceLook &AgentIconButton::look() const
{
    return m_face->look();
}

void AgentIconButton::paintEvent(QPaintEvent *)
{
    // The face and the caption draw themselves; a plain button has no chrome
    // but the ring of the keyboard's focus.
    if (!showsKeyboardFocus(*this))
        return;
    QPainter painter(this);
    paintFocusRing(painter, QRectF(rect()), 8, *this);
}

} // namespace quorell
