/*
 * Builds a scrolling column of rows over a model made from the given fields, with two footer rows
 * that call back through those fields. New fields go to the model first, then syncRows matches the
 * number of rows to it and measures the height again. The rows read the model by index, so that
 * order has to hold. The footer's place is settled once, in the constructor, so later fields must
 * keep the same inSheet.
 */
#include "ui/sidebar/WyrleSwitcherList.h"

#include "ui/design/StoneHairline.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/SidebarLabelRow.h"
#include "ui/sidebar/WyrleSwitcherRow.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quorell {

namespace {

// Rows and footer share these margins, which keeps their contents in line.
QVBoxLayout *switcherColumn(QWidget *parent)
{
    auto *column = new QVBoxLayout(parent);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(2);
    return column;
}

} // namespace

WyrleSwitcherList::WyrleSwitcherList(WyrleSwitcherListFields fields, QWidget *parent)
    : QWidget(parent)
    , m_model(new WyrleSwitcherListModel(std::move(fields), this))
    , m_scroll(new QScrollArea(this))
    , m_content(new QWidget)
{
    setObjectName(QStringLiteral("WyrleSwitcherList"));
    const bool inSheet = m_model->fields().inSheet;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_scroll->setObjectName(QStringLiteral("wyrle-switcher-scroll"));
    // A page of controls: Tab goes to them, not to the page.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll, 1);

    auto *contentColumn = new QVBoxLayout(m_content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    auto *rowsBlock = new QWidget(m_content);
    m_rowsLayout = switcherColumn(rowsBlock);
    contentColumn->addWidget(rowsBlock);

    // The footer scrolls with the rows in a sheet and stays under them in the popup.
    QWidget *footerHost = inSheet ? m_content : this;
    auto *divider = new StoneHairline(footerHost);
    auto *footer = new QWidget(footerHost);
    footer->setObjectName(QStringLiteral("wyrle-switcher-footer"));
    QVBoxLayout *footerColumn = switcherColumn(footer);
    m_createRow = makeFooterRow(wyrleswitcher::newWyrleSymbol.toString(), wyrleswitcher::newWyrle.toString(), footer);
    m_createRow->setObjectName(QStringLiteral("wyrle-switcher-new-wyrle"));
    // The callback is looked up at each press, so the newest fields count; an unset one makes the
    // press do nothing.
    connect(m_createRow, &QAbstractButton::clicked, this, [this] {
        if (const auto &onCreateWyrle = m_model->fields().onCreateWyrle)
            onCreateWyrle();
    });
    m_settingsRow = makeFooterRow(wyrleswitcher::settingsSymbol.toString(), m_model->fields().personName, footer);
    m_settingsRow->setObjectName(QStringLiteral("wyrle-switcher-settings"));
    m_settingsRow->setAccessibleDescription(wyrleswitcher::settingsHint.toString());
    connect(m_settingsRow, &QAbstractButton::clicked, this, [this] {
        if (const auto &onOpenSettings = m_model->fields().onOpenSettings)
            onOpenSettings();
    });
    footerColumn->addWidget(m_createRow);
    footerColumn->addWidget(m_settingsRow);
    if (inSheet) {
        contentColumn->addWidget(divider);
        contentColumn->addWidget(footer);
    } else {
        outer->addWidget(divider);
        outer->addWidget(footer);
    }
    contentColumn->addStretch(1);
    // The content has no parent until here; the scroll area owns it from now on. setWidget also
    // switches the content's background filling on, so it can only be switched off afterwards.
    m_scroll->setWidget(m_content);
    // The list lies on whatever its host draws: the popup's surface, a sheet.
    m_content->setAutoFillBackground(false);

    syncRows();
}

SidebarLabelRow *WyrleSwitcherList::makeFooterRow(const QString &symbol, const QString &title, QWidget *parent)
{
    auto *row = new SidebarLabelRow(symbol, title, parent);
    row->setFont(appSubheadlineMedium(this));
    row->setTextColor(StoneColor::text);
    row->setIconColor(StoneColor::text);
    // Rounded up so that the row is not lower than asked: 43.2 gives 44.
    row->setMinimumHeight(int(std::ceil(m_model->fields().rowMinHeight)));
    return row;
}

void WyrleSwitcherList::setFields(WyrleSwitcherListFields fields)
{
    m_model->setFields(std::move(fields));
    m_settingsRow->setTitle(m_model->fields().personName);
    syncRows();
}

void WyrleSwitcherList::focusSelectedRow()
{
    if (m_rows.isEmpty())
        return;
    const std::optional<QString> &selected = m_model->fields().selectedWyrleId;
    // With no wyrle selected the empty optional equals no id, so the search ends at cend and the
    // first row is taken.
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(),
        [&](const WyrleSwitcherRow *row) { return selected == row->wyrleId(); });
    WyrleSwitcherRow *row = found == m_rows.cend() ? m_rows.first() : *found;
    row->setFocus(Qt::PopupFocusReason);
    m_scroll->ensureWidgetVisible(row);
}

void WyrleSwitcherList::syncRows()
{
    // Surplus rows go first, so that each row refreshed below has a wyrle at its index. From 5
    // rows to 3 wyrles, the last two go and three are refreshed; from 5 to 7, five are refreshed
    // and two are made with indexes 5 and 6, filling themselves in their constructor.
    const qsizetype count = m_model->fields().wyrles.size();
    while (m_rows.size() > count) {
        // It may be the row whose press or drop led here: it goes once that is over.
        WyrleSwitcherRow *gone = m_rows.takeLast();
        m_rowsLayout->removeWidget(gone);
        // Deletion waits for the event loop, so the row is hidden now or it would stay on screen
        // until then.
        gone->hide();
        gone->deleteLater();
    }
    for (WyrleSwitcherRow *row : std::as_const(m_rows))
        row->refresh();
    while (m_rows.size() < count) {
        auto *row = new WyrleSwitcherRow(*m_model, int(m_rows.size()), m_rowsLayout->parentWidget());
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    updateHeights();
}

void WyrleSwitcherList::updateHeights()
{
    const WyrleSwitcherListFields &fields = m_model->fields();
    // In a sheet the width is left to the host, and the scroll area gets no fixed height.
    if (fields.inSheet) {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        return;
    }
    setFixedWidth(std::max(0, int(std::lround(fields.popoverWidth))));
    // Tall enough for the rows, at least the model's least height, at most
    // the cap; beyond that the rows scroll.
    m_content->adjustSize();
    const int contentHeight = m_content->sizeHint().height();
    const int least = int(std::ceil(m_model->scrollMinHeight()));
    const int cap = int(WyrleSwitcherListModel::maxScrollHeight);
    // With a least height of 120 and a cap of 420, content of 50 gives 120, 300 gives 300 and 600
    // gives 420. The cap is applied last, so it wins even over a larger least height.
    m_scroll->setFixedHeight(std::min(cap, std::max(least, contentHeight)));
}

} // namespace quorell
