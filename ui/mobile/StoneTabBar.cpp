/*
 * Draws the narrow layout's tab bar and turns presses into selections or reselections. The
 * selection lives outside, behind a binding; the bar itself keeps only the waiting flag. refresh
 * copies both into the items, whose selected state then decides their ink and how press treats
 * them. It therefore has to run after each change to either one, and the constructor ends with it.
 */
#include "ui/mobile/StoneTabBar.h"

#include "ui/design/StoneHairline.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/ActivityMarks.h"
#include "ui/sidebar/SidebarButton.h"

#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>
#include <utility>

namespace quorell {

// One tab's item: the whole rectangle is the button; its symbol in the
// title-3 size over its title in medium caption-2, both in one ink.
class StoneTabBarItem final : public SidebarButton
{
public:
    StoneTabBarItem(MobileRootTab tab, QWidget *parent)
        : SidebarButton(parent)
        , m_tab(tab)
        , m_font(appFont(parent, TextStyle::caption2, FontWeight::medium))
        , m_symbolSide(QFontInfo(appFont(parent, TextStyle::title3, FontWeight::regular)).pixelSize())
    {
        // The title in lower case with hyphens for spaces: "Two Words" would give
        // stone-tab-two-words.
        setObjectName(QStringLiteral("stone-tab-") + mobileRootTabTitle(tab).toLower().replace(u' ', u'-'));
        setText(mobileRootTabTitle(tab));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Only the activity item gets a mark; for the others the pointer stays null, which
        // resizeEvent checks.
        if (tab == MobileRootTab::activity) {
            m_waitingMark = new WaitingMark(this);
            m_waitingMark->hide();
        }
    }

    MobileRootTab tab() const { return m_tab; }
    WaitingMark *waitingMark() const { return m_waitingMark; }

    // Where the symbol is drawn, the waiting mark's anchor.
    QRect symbolRect() const
    {
        // Centres symbol and title as one block. In an item 44 high, a symbol of 20, the spacing
        // of 2 and a title line of 14 make 36, so the top is 4.
        const int top = (height() - contentHeight()) / 2;
        return {(width() - m_symbolSide) / 2, top, m_symbolSide, m_symbolSide};
    }

    QSize sizeHint() const override
    {
        // The title's width isn't counted, since painting elides it to fit. The height grows past
        // the minimum when larger fonts need it.
        return {m_symbolSide + 2 * QFontMetrics(m_font).averageCharWidth(),
            std::max(StoneTabBar::itemMinimumHeight, contentHeight())};
    }
    QSize minimumSizeHint() const override { return {m_symbolSide, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = stoneColor(isAccessibleSelected() ? StoneColor::accent : StoneColor::textSecondary, *this);
        const QRect symbol = symbolRect();
        paintIconSharp(painter, symbol, symbolIcon(mobileRootTabSymbol(m_tab), ink));
        const QFontMetrics metrics(m_font);
        painter.setFont(m_font);
        painter.setPen(ink);
        // QRect::bottom() is the last row inside the rectangle, hence the 1: a symbol at 4 with
        // height 20 has bottom 23, and the title starts at 26.
        const QRect title(0, symbol.bottom() + 1 + titleSpacing, width(), metrics.height());
        painter.drawText(title, Qt::AlignHCenter | Qt::AlignTop, metrics.elidedText(text(), Qt::ElideRight, width()));
        paintFocusRing(painter, 8);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        SidebarButton::resizeEvent(event);
        if (!m_waitingMark)
            return;
        // The mark's top-trailing corner 5 right of and 2 above the symbol's.
        const QRect symbol = symbolRect();
        // With a mark side of 8 and a symbol at x 40, 20 wide, x is 40 + 20 + 5 - 8 = 57, so the
        // mark ends 5 past the symbol's edge at 60.
        m_waitingMark->setGeometry(symbol.x() + symbol.width() + 5 - WaitingMark::side, symbol.y() - 2,
            WaitingMark::side, WaitingMark::side);
    }

private:
    static constexpr int titleSpacing = 2;

    int contentHeight() const { return m_symbolSide + titleSpacing + QFontMetrics(m_font).height(); }

    MobileRootTab m_tab;
    QFont m_font;
    int m_symbolSide;
    WaitingMark *m_waitingMark = nullptr;
};

StoneTabBar::StoneTabBar(Binding<Tab> selection, std::function<void(Tab tab)> onReselect, QWidget *parent)
    : QWidget(parent)
    , m_selection(std::move(selection))
    , m_onReselect(std::move(onReselect))
{
    setObjectName(QStringLiteral("StoneTabBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, topSpace, 0, 0);
    row->setSpacing(0);
    for (const Tab tab : allMobileRootTabs) {
        auto *item = new StoneTabBarItem(tab, this);
        connect(item, &QAbstractButton::clicked, this, [this, tab] { press(tab); });
        row->addWidget(item, 1);
        // Indexed by enum value, whatever the order of the row. The array has three slots, and
        // at() throws for a tab value beyond them.
        m_items.at(static_cast<std::size_t>(tab)) = item;
    }
    // Over the fill, along the top edge; it takes no room of the row.
    m_hairline = new StoneHairline(this);
    refresh();
}

void StoneTabBar::setAnythingWaiting(bool waiting)
{
    if (waiting == m_isAnythingWaiting)
        return;
    m_isAnythingWaiting = waiting;
    refresh();
}

void StoneTabBar::selectionChanged()
{
    refresh();
}

QAbstractButton *StoneTabBar::item(Tab tab) const
{
    return m_items.at(static_cast<std::size_t>(tab));
}

void StoneTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), stoneColor(StoneColor::selection, *this));
}

void StoneTabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The hairline isn't in the layout, so its width has to be set at each resize.
    m_hairline->setGeometry(0, 0, width(), 1);
    m_hairline->raise();
}

void StoneTabBar::press(Tab tab)
{
    // What the item showed when pressed decides: the selected item reselects.
    if (m_items.at(static_cast<std::size_t>(tab))->isAccessibleSelected()) {
        // An empty callback is allowed; pressing the selected item then does nothing.
        if (m_onReselect)
            m_onReselect(tab);
        return;
    }
    m_selection.set(tab);
    // Reads the selection back through the binding instead of assuming tab, so if the owner keeps
    // its old value, the old item stays marked.
    refresh();
}

void StoneTabBar::refresh()
{
    const Tab selected = m_selection.get();
    for (StoneTabBarItem *item : m_items) {
        item->setAccessibleSelected(item->tab() == selected);
        // The spoken name depends on the waiting flag as well, which is why setAnythingWaiting
        // needs a full refresh.
        item->setAccessibleName(mobileRootTabAccessibleName(item->tab(), m_isAnythingWaiting));
        item->update();
    }
    waitingMark()->setVisible(m_isAnythingWaiting);
}

WaitingMark *StoneTabBar::waitingMark() const
{
    // Non-null once the constructor's loop has made the activity item; refresh relies on that.
    return m_items.at(static_cast<std::size_t>(Tab::activity))->waitingMark();
}

} // namespace quorell
