/*
 * Draws one waiting message as text in a dashed outline, with a status line and two link buttons
 * beneath. The outline lays out its own text, and the same QueuedTextLines helper serves the size
 * hint, the height for a width and the painting, so the space asked for matches the lines drawn.
 * Data enters through setInputs(), which stores the inputs and passes text and status on to the
 * children. The button handlers read the callbacks from those stored inputs at click time, so
 * replacing the inputs needs no new connections.
 */
#include "ui/composer/QueuedMessageBubble.h"

#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/StonePalette.h"
#include "ui/design/TextLinkButton.h"
#include "ui/design/Typography.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QTextLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <variant>

namespace quorell {

namespace {

constexpr int kQueuedInsetX = 13;
constexpr int kQueuedInsetY = 9;
constexpr qreal kQueuedRadius = 14;

// The text laid out in lines at most `width` wide, broken at words and
// inside a word too long for a line: never cut off.
struct QueuedTextLines
{
    // Measures by really breaking the text: a line gets its width first, and only then are its
    // height and used width known. Afterwards widest and height describe the whole block without
    // insets.
    QueuedTextLines(const QString &text, const QFont &font, int width)
        : layout(text, font)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Callers subtract the insets first, so a narrow widget gives a negative width: 20 -
            // 26 = -6 becomes 1.
            line.setLineWidth(std::max(1, width));
            line.setPosition(QPointF(0, y));
            y += line.height();
            // naturalTextWidth() is the part of the line the text fills, not the width offered,
            // which is what lets a short message get a narrow bubble.
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        height = y;
    }

    // Kept after measuring so that paintEvent() can draw the lines just laid out.
    QTextLayout layout;
    qreal widest = 0;
    qreal height = 0;
};

// The dashed outline around the text: as wide as the text needs, up to the
// width it is given, and as tall as its lines at that width.
class QueuedMessageOutline final : public QWidget
{
public:
    explicit QueuedMessageOutline(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("queued-message-text"));
        setFont(appTitle3(this));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QString text() const { return m_text; }
    // The timeline hands the same text in at every refresh: no new layout then.
    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        setAccessibleName(text);
        // New text may need another size, and text of the same size still needs a repaint, hence
        // both calls.
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        // One unbroken line per paragraph at most.
        const QueuedTextLines lines(m_text, font(), QWIDGETSIZE_MAX / 2);
        // Rounded up so the text still fits when heightForWidth() takes the insets off again: a
        // widest line of 100.2 gives 101 + 26 = 127, and 127 - 26 = 101 holds it. Rounded down to
        // 100, the last word would wrap.
        const int width = static_cast<int>(std::ceil(lines.widest)) + 2 * kQueuedInsetX;
        return {width, heightForWidth(width)};
    }
    // A few letters wide; the height follows the width given.
    QSize minimumSizeHint() const override
    {
        const QFontMetrics metrics(font());
        // With an average letter 8 wide this is 26 + 32 = 58 across, and one line of text plus 18
        // in height.
        return {2 * kQueuedInsetX + 4 * metrics.averageCharWidth(), metrics.height() + 2 * kQueuedInsetY};
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // The text gets the width less both side insets, and the top and bottom insets are added
        // to the height that results. paintEvent() subtracts the same amount, so both break the
        // lines alike.
        const QueuedTextLines lines(m_text, font(), width - 2 * kQueuedInsetX);
        return static_cast<int>(std::ceil(lines.height)) + 2 * kQueuedInsetY;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // This pen colours the text, so the text must be drawn before the dashed pen replaces it.
        painter.setPen(stoneColor(StoneColor::textTertiary, *this));
        const QueuedTextLines lines(m_text, font(), width() - 2 * kQueuedInsetX);
        lines.layout.draw(&painter, QPointF(kQueuedInsetX, kQueuedInsetY));
        // Stroked inside the bounds: 4 drawn, 3 blank, no fill.
        QPen dashed(stoneColor(StoneColor::border, *this), 1);
        // Dash lengths count in pen widths, so 4 and 3 are pixels only while the pen is 1 wide.
        dashed.setDashPattern({4, 3});
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        // A stroke is centred on its path: moved in by 0.5, a pen 1 wide covers 0 to 1 and isn't
        // clipped at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kQueuedRadius, kQueuedRadius);
    }

private:
    QString m_text;
};

} // namespace

QString QueuedMessageBubble::bubbleText(const QueuedMessage &message)
{
    // Whatever is not Text falls through to the fixed words, so a further kind of content would
    // also read "Voice message" until it is handled here.
    if (const auto *text = std::get_if<QueuedMessage::Text>(&message.content))
        return text->text;
    return QStringLiteral("Voice message");
}

QString QueuedMessageBubble::statusText(bool isNext, const QString &agentName)
{
    if (isNext)
        return QCoreApplication::translate("QueuedMessageBubble", "Waiting. Sends when %1 finishes.").arg(agentName);
    return QCoreApplication::translate("QueuedMessageBubble", "Waiting. Sends after the one above.");
}

QueuedMessageBubble::QueuedMessageBubble(QueuedMessageBubbleInputs inputs, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("queued-message"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);

    m_outline = new QueuedMessageOutline(this);
    // An aligned item gets the width it hints at instead of the full column, which is why the
    // bubble hugs short text and wraps long text.
    stack->addWidget(m_outline, 0, Qt::AlignRight);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    const QFont footnote = appFootnote(this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("queued-message-status"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFont(footnote);
    followColorScheme(*m_status, [label = m_status](ColorScheme scheme) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, stoneColor(StoneColor::textSecondary, scheme));
        label->setPalette(palette);
    });
    m_edit = new TextLinkButton(QCoreApplication::translate("QueuedMessageBubble", "Edit"), this);
    m_edit->setObjectName(QStringLiteral("queued-message-edit"));
    m_edit->setFont(footnote);
    m_edit->setAccessibleDescription(
        QCoreApplication::translate("QueuedMessageBubble", "Takes this message back into the composer"));
    m_remove = new TextLinkButton(QCoreApplication::translate("QueuedMessageBubble", "Remove"), this);
    m_remove->setObjectName(QStringLiteral("queued-message-remove"));
    m_remove->setFont(footnote);
    m_remove->setAccessibleDescription(
        QCoreApplication::translate("QueuedMessageBubble", "Deletes this waiting message"));
    row->addStretch(1);
    row->addWidget(m_status, 0, Qt::AlignVCenter);
    row->addWidget(m_edit, 0, Qt::AlignVCenter);
    row->addWidget(m_remove, 0, Qt::AlignVCenter);
    stack->addLayout(row);

    // The owner's newest callbacks.
    connect(m_edit, &QAbstractButton::clicked, this, [this] {
        // Callbacks are optional, and calling an empty std::function would throw.
        if (m_inputs.onEdit)
            m_inputs.onEdit();
    });
    connect(m_remove, &QAbstractButton::clicked, this, [this] {
        if (m_inputs.onRemove)
            m_inputs.onRemove();
    });
    // Must come last, because setInputs() writes to the outline, the status and the Edit button
    // made above.
    setInputs(std::move(inputs));
}

void QueuedMessageBubble::setInputs(QueuedMessageBubbleInputs inputs)
{
    m_inputs = std::move(inputs);
    // The header knows the outline as a plain QWidget because its class is private to this file.
    // The cast holds as long as the constructor assigns nothing else to m_outline.
    static_cast<QueuedMessageOutline *>(m_outline)->setText(bubbleText(m_inputs.message));
    m_status->setText(statusText(m_inputs.isNext, m_inputs.agentName));
    m_edit->setVisible(std::holds_alternative<QueuedMessage::Text>(m_inputs.message.content));
}

} // namespace quorell
