/*
 * Builds a row from a name, an optional waiting mark and an activity caption. Everything is set in
 * the constructor and there are no setters, so a different name or activity takes a new row.
 */
#include "ui/sidebar/OtherWyrleCurrentLine.h"

#include "ui/design/Typography.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/sidebar/ActivityMarks.h"
#include "ui/sidebar/ConversationActivityCaption.h"
#include "ui/sidebar/OneLineText.h"

#include <QtWidgets/QHBoxLayout>

namespace quorell {

OtherWyrleCurrentLine::OtherWyrleCurrentLine(const QString &name, const ConversationActivity &current, QWidget *parent)
    : QWidget(parent)
    , m_current(current)
    , m_name(new OneLineText(this))
{
    setObjectName(QStringLiteral("OtherWyrleCurrentLine"));
    hideFromAccessibility(*this);
    QFont nameFont = appCaption(this);
    nameFont.setWeight(QFont::DemiBold);
    m_name->setFont(nameFont);
    m_name->setColor(StoneColor::textTertiary);
    m_name->setText(name);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_name, 0, Qt::AlignVCenter);
    // The mark is created only for a wait, so other kinds leave no gap between name and caption.
    if (current.kind == ConversationActivity::Kind::waiting)
        row->addWidget(new WaitingMark(this), 0, Qt::AlignVCenter);
    auto *caption = new ConversationActivityCaption(appCaption(this), this);
    caption->setActivity(current);
    // The caption alone has a stretch factor, so it takes the width left over by the name and the
    // mark.
    row->addWidget(caption, 1, Qt::AlignVCenter);
}

QString OtherWyrleCurrentLine::name() const
{
    return m_name->text();
}

} // namespace quorell
