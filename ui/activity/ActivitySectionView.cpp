/*
 * Stacks a heading, a text for the empty case and a list of rows in one column, and switches
 * between the last two in a single call.
 */
#include "ui/activity/ActivitySectionView.h"

#include "ui/design/AccessibleHeading.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

ActivitySectionView::ActivitySectionView(const QString &title, const QString &emptyText, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *heading = timelineRowLabel(appHeadline(this), StoneColor::text, this);
    heading->setObjectName(QStringLiteral("activitySectionTitle"));
    markAsAccessibleHeading(*heading);
    heading->setText(title);
    column->addWidget(heading);
    m_empty = timelineRowLabel(appFootnote(this), StoneColor::textTertiary, this);
    m_empty->setObjectName(QStringLiteral("activitySectionEmpty"));
    m_empty->setText(emptyText);
    column->addWidget(m_empty);
    m_rows = new ReachedRows(12, this);
    column->addWidget(m_rows);
    // Takes up spare height, so the heading and rows stay at the top.
    column->addStretch(1);
}

// The caller decides on the empty text, since an empty list of rows need not mean an empty
// section: ActivityView leaves out items it has no row for.
void ActivitySectionView::setRows(QList<Row> rows, bool emptyShown)
{
    m_rows->setRows(std::move(rows));
    m_empty->setVisible(emptyShown);
}

bool ActivitySectionView::isEmptyTextShown() const
{
    // isHidden() reads the label's own flag, so the answer holds even while the page is off
    // screen, when isVisible() would be false.
    return !m_empty->isHidden();
}

} // namespace quorell
