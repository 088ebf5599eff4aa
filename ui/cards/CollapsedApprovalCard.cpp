/*
 * Stacks two eliding labels inside the painted frame shared with approval cards. The constructor
 * sets fonts, inks and spacing once; setApproval then supplies the words and can be called again
 * to show another approval in the same widget.
 */
#include "ui/cards/CollapsedApprovalCard.h"

#include "ui/cards/ApprovalBlock.h"
#include "ui/cards/ApprovalCardFrame.h"
#include "ui/cards/ApprovalElidedLabel.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

CollapsedApprovalCard::CollapsedApprovalCard(QWidget *parent)
    : QWidget(parent)
    , m_source(new ApprovalElidedLabel(this))
    , m_question(new ApprovalElidedLabel(this))
{
    setObjectName(QStringLiteral("CollapsedApproval"));
    // The height stays at what the two lines need, so spare room goes to the card's neighbours.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    // The card's sides; a tighter top and bottom than the whole card's.
    column->setContentsMargins(15, 8, 15, 9);
    column->setSpacing(2);
    m_source->setObjectName(QStringLiteral("approval-source"));
    m_source->setFont(appFootnote(this));
    column->addWidget(m_source);
    m_question->setObjectName(QStringLiteral("approval-question"));
    m_question->setFont(appHeadline(this));
    column->addWidget(m_question);
    inkWithStone(*m_source, StoneColor::textTertiary);
    inkWithStone(*m_question, StoneColor::text);
}

// A thread Launch in wyrle Design reads "Launch in Design", with the other-thread text in front
// when asked for.
void CollapsedApprovalCard::setApproval(const AlongsideApproval &approval, bool fromAnotherThread)
{
    const QString source = approval.threadTitle + QStringLiteral(" in ") + approval.wyrleName;
    m_source->setFullText(fromAnotherThread ? ApprovalBlock::anotherThreadText() + source : source);
    m_question->setFullText(approval.question);
    setAccessibleName(ApprovalBlock::accessibilityLabel(approval));
    // Accessibility gets the whole question, even where the label cuts it.
    setAccessibleDescription(approval.question);
}

void CollapsedApprovalCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintApprovalCardFrame(painter, *this);
}

} // namespace quorell
