/*
 * Puts a widget into a host whose one-item layout limits the widget's width. Each public function
 * picks a measure: a width at the default text size, the text style it scales by and an alignment.
 * measuredHost then builds host and layout, and the layout works the scaled limit out again at
 * each size query and placement instead of storing it.
 */
#include "ui/design/ReadingWidth.h"

#include "ui/design/ScaledLength.h"

#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <memory>

namespace quorell {

namespace {

struct ReadingMeasure
{
    qreal baseWidth;
    TextStyle scalesLike;
    Qt::Alignment alignment;
};

constexpr ReadingMeasure kReadingColumn{680, TextStyle::body, Qt::AlignHCenter};
constexpr ReadingMeasure kReplyMeasure{480, TextStyle::title3, Qt::AlignLeft};
constexpr qreal kMinimumReadingWidth = 360;

int scaledWidth(const QWidget *context, const ReadingMeasure &measure)
{
    // Adding 0.5 before the cast rounds to the nearest pixel: 784.6 becomes 785, where the cast
    // alone would give 784.
    return int(scaledLength(context, measure.baseWidth, measure.scalesLike) + 0.5);
}

// One item, at most the measure's width and aligned by it in whatever width
// the host is given; the height is the host's.
class ReadingWidthLayout final : public QLayout
{
public:
    explicit ReadingWidthLayout(ReadingMeasure measure)
        : m_measure(measure)
    {
        setContentsMargins(0, 0, 0, 0);
    }

    // The layout owns one item at a time: adding another deletes the one held before.
    void addItem(QLayoutItem *item) override { m_item.reset(item); }
    int count() const override { return m_item ? 1 : 0; }
    QLayoutItem *itemAt(int index) const override { return index == 0 ? m_item.get() : nullptr; }
    // Ownership passes to the caller, and the layout is empty afterwards.
    QLayoutItem *takeAt(int index) override { return index == 0 ? m_item.release() : nullptr; }
    // Horizontal is set whatever the item wants, so the host takes spare width; vertically the
    // item decides.
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | itemExpanding(Qt::Vertical); }

    QSize sizeHint() const override
    {
        if (!m_item)
            return {};
        const QSize hint = m_item->sizeHint();
        return {std::min(hint.width(), scaledWidth(parentWidget(), m_measure)), hint.height()};
    }

    QSize minimumSize() const override { return m_item ? m_item->minimumSize() : QSize(); }

    bool hasHeightForWidth() const override { return m_item && m_item->hasHeightForWidth(); }
    // Asks for the height at the width the item will really get: offered 1000 with a limit of 680,
    // text wraps at 680. It needs an item, which hasHeightForWidth() makes sure of by being false
    // without one.
    int heightForWidth(int width) const override { return m_item->heightForWidth(contentWidth(width)); }

    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        if (!m_item)
            return;
        const int width = contentWidth(rect.width());
        // Offered 1000 for a width of 680, centred content starts 160 in; any other alignment
        // starts at the left edge.
        const int x = m_measure.alignment & Qt::AlignHCenter ? rect.x() + (rect.width() - width) / 2 : rect.x();
        m_item->setGeometry(QRect(x, rect.y(), width, rect.height()));
    }

private:
    Qt::Orientations itemExpanding(Qt::Orientation orientation) const
    {
        return m_item ? m_item->expandingDirections() & orientation : Qt::Orientations();
    }

    int contentWidth(int offered) const
    {
        int width = std::min(offered, scaledWidth(parentWidget(), m_measure));
        // Content that does not expand gets the larger of its hint and its minimum, still within
        // the limit: at a limit of 480, a hint of 200 and a minimum of 240 give 240, and a hint of
        // 600 gives 480.
        if (!(m_item->expandingDirections() & Qt::Horizontal))
            width = std::min(width, std::max(m_item->sizeHint().width(), m_item->minimumSize().width()));
        return std::max(0, width);
    }

    ReadingMeasure m_measure;
    std::unique_ptr<QLayoutItem> m_item;
};

// The host takes the content's place among its parent's children, so the
// content keeps reading the typography it was built in.
QWidget *measuredHost(QWidget *content, const ReadingMeasure &measure)
{
    // The parent is read here, before addWidget moves the content into the host.
    auto *host = new QWidget(content->parentWidget());
    auto *layout = new ReadingWidthLayout(measure);
    host->setLayout(layout);
    layout->addWidget(content);
    return host;
}

} // namespace

int readingColumnWidth(const QWidget *context)
{
    return scaledWidth(context, kReadingColumn);
}

QWidget *readingColumn(QWidget *content)
{
    QWidget *host = measuredHost(content, kReadingColumn);
    host->setObjectName(QStringLiteral("ReadingColumn"));
    return host;
}

QWidget *replyMeasure(QWidget *content)
{
    QWidget *host = measuredHost(content, kReplyMeasure);
    host->setObjectName(QStringLiteral("ReplyMeasure"));
    return host;
}

int minimumReadingWidth(const QWidget *context)
{
    // Borrowing the column's text style makes this minimum grow and shrink in step with the
    // column's limit.
    return scaledWidth(context, {kMinimumReadingWidth, kReadingColumn.scalesLike, kReadingColumn.alignment});
}

} // namespace quorell
