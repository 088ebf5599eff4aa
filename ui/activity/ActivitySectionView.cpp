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
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(12);
    column->addLayout(m_rowsLayout);
    column->addStretch(1);
}

void ActivitySectionView::setRows(const QList<Row> &rows, bool emptyShown)
{
    QHash<QString, QWidget *> kept;
    QStringList order;
    for (const Row &row : rows) {
        QWidget *reused = m_rows.take(row.id);
        QWidget *built = row.build(reused, this);
        if (reused && built != reused) {
            m_rowsLayout->removeWidget(reused);
            reused->hide();
            reused->deleteLater();
        }
        if (!built)
            continue;
        kept.insert(row.id, built);
        order.append(row.id);
    }
    for (QWidget *gone : std::as_const(m_rows)) {
        m_rowsLayout->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    m_rows = kept;
    m_order = order;
    // Laid out again in the list's order.
    for (const QString &id : std::as_const(m_order))
        m_rowsLayout->removeWidget(m_rows.value(id));
    for (const QString &id : std::as_const(m_order)) {
        QWidget *row = m_rows.value(id);
        m_rowsLayout->addWidget(row);
        row->show();
    }
    m_empty->setVisible(emptyShown);
}

bool ActivitySectionView::isEmptyTextShown() const
{
    return !m_empty->isHidden();
}

} // namespace quorell
