#include "ui/workspace/OverviewThreadSection.h"

#include "ui/design/AccessibleHeading.h"
#include "ui/design/PlainTextLabel.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/ShellSidebarThreadRowsView.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

QLabel *overviewSectionHeading(const QString &heading, QWidget *parent)
{
    QLabel *title = plainTextLabel(QString(), appFont(parent, TextStyle::footnote, FontWeight::semibold),
        StoneColor::textTertiary, parent);
    // Before its text, which makes the label's accessible interface.
    markAsAccessibleHeading(*title);
    title->setText(heading);
    title->setContentsMargins(0, 0, 0, 4);
    return title;
}

OverviewThreadSection::OverviewThreadSection(const Clock &clock, const QString &heading, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_rows(new ShellSidebarThreadRowsView(clock, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
    m_layout->addWidget(overviewSectionHeading(heading, this));
    m_rows->setObjectName(QStringLiteral("overviewThreadRows"));
    m_rows->setAccessibleName(heading + QStringLiteral(" threads"));
    m_layout->addWidget(m_rows);
}

std::optional<Thread> OverviewThreadSection::thread(const QString &threadId) const
{
    const int row = m_rows->rows().rowOf(threadId);
    return row < 0 ? std::nullopt : std::optional<Thread>(*m_rows->rows().rowValues(row).thread);
}

void OverviewThreadSection::setRows(QList<ShellSidebarThreadRowValues> rows, const QDateTime &now)
{
    m_rows->rows().setDayContext(now, locale());
    m_rows->rows().setRows(std::move(rows));
    m_rows->setVisible(m_rows->rows().rowCount() > 0);
    // Laid out now, so that the new rows are painted once, in their places.
    m_rows->layOutChangedRows();
}

void OverviewThreadSection::addBelowRows(QWidget &widget)
{
    widget.setParent(this);
    m_layout->addWidget(&widget);
}

} // namespace quorell
