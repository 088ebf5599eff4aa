/*
 * Keeps the full text apart from the shown one and cuts it anew on every resize, so a label that
 * grows regains its words.
 */
#include "ui/cards/ApprovalElidedLabel.h"

#include <algorithm>

namespace quorell {

ApprovalElidedLabel::ApprovalElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Otherwise the cut text's own width would steer the layout.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ApprovalElidedLabel::setFullText(const QString &text)
{
    m_full = text;
    elide();
}

void ApprovalElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ApprovalElidedLabel::elide()
{
    QString single = m_full;
    single.replace(u'\n', u' ');
    setText(fontMetrics().elidedText(single, Qt::ElideRight, std::max(0, width())));
}

} // namespace quorell
