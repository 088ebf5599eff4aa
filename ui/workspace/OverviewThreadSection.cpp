#include "ui/workspace/OverviewThreadSection.h"

#include "ui/design/AccessibleHeading.h"
#include "ui/design/AccessibleOrder.h"
#include "ui/design/PlainTextLabel.h"
#include "ui/design/RowsInReach.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/ShellSidebarThreadRowsView.h"

#include <QtCore/QItemSelectionModel>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

// Rows made at first and at each step down: a tall window's worth and more.
constexpr int overviewRowsInReach = 40;

} // namespace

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

OverviewThreadSection::OverviewThreadSection(const Clock &clock, const QString &heading, QAbstractScrollArea &page,
    QWidget *parent)
    : QWidget(parent)
    , m_page(page)
    , m_layout(new QVBoxLayout(this))
    , m_rows(new ShellSidebarThreadRowsView(clock, this))
    , m_unmade(new QWidget(this))
    , m_reach(new RowsInReach(page, *m_unmade, overviewRowsInReach, pastAWheelTurn, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
    m_layout->addWidget(overviewSectionHeading(heading, this));
    m_rows->setObjectName(QStringLiteral("overviewThreadRows"));
    m_rows->setAccessibleName(heading + QStringLiteral(" threads"));
    m_layout->addWidget(m_rows);
    m_layout->addWidget(m_unmade);
    m_unmade->hide();
    // The heading, made after the rows, is read above them.
    orderChildrenAsLaidOut(*this);
    // Down from the last row made goes on to the next one, not out of the list.
    connect(m_rows->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (current.isValid())
            m_reach->reach(current.row() + 1);
    });
    // A jump down the page (the scroll bar dragged, End) makes the rows it
    // shows at once, not a step a turn of the loop.
    connect(page.verticalScrollBar(), &QScrollBar::valueChanged, this, &OverviewThreadSection::reachPageFoot);
    // After the list has finished with the key or scroll that brought them in reach.
    connect(m_reach, &RowsInReach::grown, this, &OverviewThreadSection::reachGrown, Qt::QueuedConnection);
}

std::optional<Thread> OverviewThreadSection::thread(const QString &threadId) const
{
    const int row = m_rows->rows().rowOf(threadId);
    return row < 0 ? std::nullopt : std::optional<Thread>(*m_rows->rows().rowValues(row).thread);
}

int OverviewThreadSection::rowsInReach() const
{
    return m_reach->count();
}

void OverviewThreadSection::reachPageFoot()
{
    const ShellSidebarThreadListModel &model = m_rows->rows();
    if (!m_unmade->isVisible() || model.rowCount() == 0)
        return;
    const QWidget *viewport = m_page.viewport();
    const int uncovered = viewport->height() + pastAWheelTurn.pixels - m_unmade->mapTo(viewport, QPoint()).y();
    if (uncovered <= 0)
        return;
    const int rowHeight = std::max(1, model.rowsHeight() / model.rowCount());
    m_reach->reach(model.rowCount() + uncovered / rowHeight);
}

void OverviewThreadSection::setRows(QList<ShellSidebarThreadRowValues> rows, qsizetype unmade, const QDateTime &now)
{
    ShellSidebarThreadListModel &model = m_rows->rows();
    model.setDayContext(now, locale());
    model.setRows(std::move(rows));
    m_rows->setVisible(model.rowCount() > 0);
    // Laid out now, so that the new rows are painted once, in their places.
    m_rows->layOutChangedRows();
    // Each row still to make as tall as the made ones are on average.
    if (unmade > 0 && model.rowCount() > 0) {
        const qsizetype height = unmade * model.rowsHeight() / model.rowCount();
        m_unmade->setFixedHeight(int(std::min<qsizetype>(height, QWIDGETSIZE_MAX)));
    }
    m_unmade->setVisible(unmade > 0 && model.rowCount() > 0);
}

void OverviewThreadSection::addBelowRows(QWidget &widget)
{
    widget.setParent(this);
    m_layout->addWidget(&widget);
}

} // namespace quorell
