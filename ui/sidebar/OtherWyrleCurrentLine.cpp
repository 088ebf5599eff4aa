#include "ui/sidebar/OtherWyrleCurrentLine.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/ActivityMarks.h"
#include "ui/sidebar/ConversationActivityCaption.h"
#include "ui/sidebar/OneLineText.h"

#include <algorithm>

namespace quorell {

namespace {
constexpr int otherLineSpacing = 4;
} // namespace

OtherWyrleCurrentLine::OtherWyrleCurrentLine(const QString &name, const ConversationActivity &current,
    QWidget *parent)
    : QWidget(parent)
    , m_current(current)
    , m_name(new OneLineText(this))
    , m_caption(new ConversationActivityCaption(appCaption(this), this))
{
    setObjectName(QStringLiteral("OtherWyrleCurrentLine"));
    hideFromAccessibility(*this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    QFont nameFont = appCaption(this);
    nameFont.setWeight(QFont::DemiBold);
    m_name->setFont(nameFont);
    m_name->setColor(StoneColor::textTertiary);
    m_name->setText(name);
    if (current.kind == ConversationActivity::Kind::waiting)
        m_mark = new WaitingMark(this);
    m_caption->setActivity(current);
    place();
}

QString OtherWyrleCurrentLine::name() const
{
    return m_name->text();
}

int OtherWyrleCurrentLine::lineHeight() const
{
    return std::max({m_name->sizeHint().height(), m_caption->sizeHint().height(), m_mark ? m_mark->height() : 0});
}

int OtherWyrleCurrentLine::activityWidth() const
{
    return (m_mark ? m_mark->width() + otherLineSpacing : 0) + m_caption->sizeHint().width();
}

bool OtherWyrleCurrentLine::fitsOnOneLine(int width) const
{
    return m_name->sizeHint().width() + otherLineSpacing + activityWidth() <= width;
}

QSize OtherWyrleCurrentLine::sizeHint() const
{
    return {m_name->sizeHint().width() + otherLineSpacing + activityWidth(), lineHeight()};
}

QSize OtherWyrleCurrentLine::minimumSizeHint() const
{
    return {0, lineHeight()};
}

int OtherWyrleCurrentLine::heightForWidth(int width) const
{
    return fitsOnOneLine(width) ? lineHeight() : 2 * lineHeight();
}

void OtherWyrleCurrentLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void OtherWyrleCurrentLine::place()
{
    const int line = lineHeight();
    const bool oneLine = fitsOnOneLine(width());
    const int nameWidth = std::min(m_name->sizeHint().width(), width());
    m_name->setGeometry(0, (line - m_name->sizeHint().height()) / 2, nameWidth, m_name->sizeHint().height());
    int x = oneLine ? nameWidth + otherLineSpacing : 0;
    const int top = oneLine ? 0 : line;
    if (m_mark) {
        m_mark->move(x, top + (line - m_mark->height()) / 2);
        x += m_mark->width() + otherLineSpacing;
    }
    const int captionHeight = m_caption->sizeHint().height();
    m_caption->setGeometry(x, top + (line - captionHeight) / 2, std::max(0, width() - x), captionHeight);
}

} // namespace quorell
