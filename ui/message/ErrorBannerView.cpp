/*
 * Draws an error message on a rounded, shadowed card with a warning symbol and, when a handler is
 * given, a close button. The constructor builds the row and leaves the colours to applyColours(),
 * which runs again on each palette change. The card itself is painted under the child widgets.
 * Closing only calls the handler; the banner neither hides nor deletes itself.
 */
#include "ui/message/ErrorBannerView.h"

#include "ui/design/CardShadow.h"
#include "ui/design/FontPixelSize.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

namespace quorell {

namespace {

constexpr qreal kErrorCardRadius = 12;
constexpr int kErrorShadowRadius = 8;
constexpr int kErrorShadowOffset = 4;
constexpr qreal kErrorShadowOpacity = 0.3;
constexpr int kErrorCloseGlyph = 11;

// Used for measuring only: its capital height sets the size of the close icon.
QFont errorCloseFont()
{
    QFont font = QFont();
    setFontPixelSize(font, kErrorCloseGlyph);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

ErrorBannerView::ErrorBannerView(const QString &message, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , m_onClose(std::move(onClose))
    , m_symbol(new QLabel(this))
    , m_message(new QLabel(this))
{
    auto *row = new QHBoxLayout(this);
    // The widget paints its own shadow, so the layout leaves room for it outside the card's
    // padding of 12 and 8.
    row->setContentsMargins(shadowMargins + QMargins(12, 8, 12, 8));
    row->setSpacing(8);

    const QFont footnote = appFootnote(this);
    m_symbol->setObjectName(QStringLiteral("symbol"));
    m_symbol->setContentsMargins(0, 2, 0, 0);
    row->addWidget(m_symbol, 0, Qt::AlignTop);

    m_message->setObjectName(QStringLiteral("message"));
    // Keeps a message that contains markup from being rendered as rich text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setText(message);
    m_message->setFont(footnote);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The message takes the room; the close button keeps to the trailing edge.
    row->addWidget(m_message, 1, Qt::AlignTop);

    // Without a handler there is no button at all, so the click needs no test for an empty
    // function.
    if (m_onClose) {
        auto *close = new QToolButton(this);
        close->setObjectName(QStringLiteral("close"));
        close->setAutoRaise(true);
        close->setCursor(Qt::PointingHandCursor);
        close->setFocusPolicy(Qt::TabFocus);
        // A capital height of 8 gives an icon of 11 in a button of 17 x 17.
        const int glyph = QFontMetrics(errorCloseFont()).capHeight() + 3;
        close->setIconSize({glyph, glyph});
        close->setFixedSize(glyph + 6, glyph + 6);
        row->addWidget(close, 0, Qt::AlignTop);
        connect(close, &QToolButton::clicked, this, [this] { m_onClose(); });
    }
    // Runs last because it looks the close button up by name and gives it its icon.
    applyColours();
}

QString ErrorBannerView::message() const
{
    return m_message->text();
}

void ErrorBannerView::applyColours()
{
    const QColor error = stoneColor(StoneColor::error, *this);
    // The symbol follows the height of a text line. At a height of 16 the label is 16 x 18, the
    // extra 2 matching the top margin set in the constructor.
    const int side = QFontMetrics(appFootnote(this)).height();
    m_symbol->setPixmap(symbolIcon(u"exclamationmark.triangle.fill", error).pixmap(side, side));
    m_symbol->setFixedSize(side, side + 2);
    QPalette text = m_message->palette();
    // Both roles are set, so the message is in the error colour whichever of them the label draws
    // with.
    text.setColor(QPalette::WindowText, error);
    text.setColor(QPalette::Text, error);
    m_message->setPalette(text);
    if (auto *close = findChild<QToolButton *>(QStringLiteral("close")))
        close->setIcon(symbolIcon(u"xmark", stoneColor(StoneColor::textTertiary, *this)));
}

void ErrorBannerView::changeEvent(QEvent *event)
{
    // applyColours() sets the palette of the message label and not of this widget, so it does not
    // bring this event about again.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}

void ErrorBannerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(cardRect());
    // Painted first, so that the card's fill covers the shadow beneath it.
    CardShadow{kErrorCardRadius, kErrorShadowRadius, kErrorShadowOffset, kErrorShadowOpacity}.paint(painter, card);
    // The border lies inside the card's edge.
    const QRectF inside = card.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(stoneColor(StoneColor::error, *this), 1));
    painter.setBrush(stoneColor(StoneColor::surface, *this));
    painter.drawRoundedRect(inside, kErrorCardRadius - 0.5, kErrorCardRadius - 0.5);
}

} // namespace quorell
