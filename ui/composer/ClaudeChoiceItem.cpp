/*
 * Puts a title with an optional second line into a menu and hands on the settings behind it when
 * chosen. The action owns the row and the callback; its face, made by createWidget(), reads the
 * row back through the action each time it measures or paints. A trigger of the action runs
 * choose(), which restores the tick and then calls the callback with a copy of the row's settings.
 */
#include "ui/composer/ClaudeChoiceItem.h"

#include "ui/design/FontPixelSize.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/text/PlainMenuText.h"

#include <QtCore/QPointer>
#include <QtCore/QtMath>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>

#include <algorithm>

namespace quorell {

namespace {

constexpr int kChoiceItemSide = 8;
constexpr int kChoiceItemCheckColumn = 20;
constexpr int kChoiceItemVertical = 4;

// Used by both sizeHint() and paintEvent(), so the detail is measured in the font it is drawn in:
// a 20 pixel font asks for 17.
QFont claudeChoiceItemDetailFont(const QFont &font)
{
    QFont detail = font;
    setFontPixelSize(detail, fontPixelSize(font) * 0.85);
    return detail;
}

// The item's face in its menu. It takes no mouse: the menu tracks hover and
// clicks over it as over any item, and the face highlights itself while it
// is the menu's active item.
class ClaudeChoiceItemFace final : public QWidget
{
public:
    // Under a parent that is no QMenu, m_menu is null and the face is never drawn as active.
    ClaudeChoiceItemFace(ClaudeChoiceItem *item, QWidget *parent)
        : QWidget(parent)
        , m_item(item)
        , m_menu(qobject_cast<QMenu *>(parent))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    QSize sizeHint() const override
    {
        const ClaudeChoiceRow &row = m_item->row();
        const QFont detailFont = claudeChoiceItemDetailFont(font());
        int width = qCeil(QFontMetricsF(font()).horizontalAdvance(row.title));
        int height = QFontMetrics(font()).height();
        if (row.detail) {
            width = std::max(width, qCeil(QFontMetricsF(detailFont).horizontalAdvance(*row.detail)));
            height += QFontMetrics(detailFont).height();
        }
        // Matches the layout in paintEvent(): a text 100 wide gives 20 + 100 + 16 = 136, and
        // painting takes off 28 before the text and 8 after it, which leaves the 100 uncut.
        return {kChoiceItemCheckColumn + width + 2 * kChoiceItemSide, height + 2 * kChoiceItemVertical};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const bool active = m_menu && m_menu->activeAction() == m_item;
        if (active)
            painter.fillRect(rect(), palette().color(QPalette::Highlight));
        const QColor ink = palette().color(active ? QPalette::HighlightedText : QPalette::Text);
        const ClaudeChoiceRow &row = m_item->row();
        const QFontMetrics title(font());
        if (row.ticked) {
            // The tick is a square as tall as the title's ascent, centred on the title line and
            // not on the whole item: with a title height of 20 and a side of 15 it sits 2 below
            // the top margin.
            const int side = title.ascent();
            symbolIcon(u"checkmark", ink)
                .paint(&painter, QRect(kChoiceItemSide, kChoiceItemVertical + (title.height() - side) / 2, side, side));
        }
        const int x = kChoiceItemSide + kChoiceItemCheckColumn;
        const int width = std::max(0, this->width() - x - kChoiceItemSide);
        painter.setPen(ink);
        painter.setFont(font());
        painter.drawText(QRect(x, kChoiceItemVertical, width, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
            title.elidedText(row.title, Qt::ElideRight, width));
        if (row.detail) {
            const QFont detailFont = claudeChoiceItemDetailFont(font());
            const QFontMetrics detail(detailFont);
            painter.setFont(detailFont);
            // On the highlight the detail takes the title's ink, as the palette pairs that colour
            // with the highlight behind it.
            painter.setPen(active ? ink : stoneColor(StoneColor::textSecondary, *this));
            painter.drawText(QRect(x, kChoiceItemVertical + title.height(), width, detail.height()),
                Qt::AlignLeft | Qt::AlignVCenter, detail.elidedText(*row.detail, Qt::ElideRight, width));
        }
    }

private:
    // Not owned. QWidgetAction deletes the widgets it created when it is destroyed, so the face
    // doesn't outlive its item.
    ClaudeChoiceItem *m_item;
    QPointer<QMenu> m_menu;
};

} // namespace

ClaudeChoiceItem::ClaudeChoiceItem(ClaudeChoiceRow row, std::function<void(const ThreadClaude &)> onChoose,
    QObject *parent)
    : QWidgetAction(parent)
    , m_row(std::move(row))
    , m_onChoose(std::move(onChoose))
{
    setObjectName(m_row.id);
    // The face draws the title straight from the row, not from this text.
    setText(plainMenuText(m_row.title));
    if (m_row.detail)
        setStatusTip(*m_row.detail);
    setCheckable(true);
    setChecked(m_row.ticked);
    connect(this, &QAction::triggered, this, &ClaudeChoiceItem::choose);
}

QWidget *ClaudeChoiceItem::createWidget(QWidget *parent)
{
    return new ClaudeChoiceItemFace(this, parent);
}

// Qt flips a checkable action before it emits triggered(), so without the reset a click on the
// ticked row would leave it unticked. A row without a pick, or an item without a callback, does
// nothing more.
void ClaudeChoiceItem::choose()
{
    // The toggle keeps no state; the choice shows once a new value comes.
    setChecked(m_row.ticked);
    // onChoose may hand over a new value at once, and the menu built from it
    // lets this item go: nothing of the item is touched after the call.
    const std::optional<ThreadClaude> pick = m_row.pick;
    const std::function<void(const ThreadClaude &)> onChoose = m_onChoose;
    if (pick && onChoose)
        onChoose(*pick);
}

} // namespace quorell
