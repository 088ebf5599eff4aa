/*
 * Paints a notification card with its shadow, lays out the texts and buttons on it, and turns
 * input into the callbacks handed over at construction. A click or a confirming key on the card
 * itself leads to onTap, while the answer buttons and the cross have callbacks of their own. The
 * banner doesn't hide or close itself after any of these; that is left to the callbacks. Between
 * events it remembers whether a left press began on the card, since a tap needs both press and
 * release there.
 */
#include "ui/attention/InAppNotificationBanner.h"

#include "ui/design/CardShadow.h"
#include "ui/design/FocusRing.h"
#include "ui/design/FontPixelSize.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>
#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace quorell {

namespace {

constexpr int kCardRadius = 16;
constexpr int kCardPadding = 16;
constexpr int kShadowRadius = 14;
constexpr int kShadowOffset = 8;
constexpr qreal kShadowOpacity = 0.18;
constexpr int kSymbolSide = 28;

// Looks the text up under one fixed context and gives it back unchanged when there is no
// translation. Placeholders such as %1 are left for the caller to fill.
QString bannerText(const char *text)
{
    return QCoreApplication::translate("InAppNotificationBanner", text);
}

// Assistive technology sees a card as one button named by its title.
QAccessibleInterface *bannerAccessible(const QString &className, QObject *object)
{
    // Qt may ask an installed factory about objects of any class, so null for everything but the
    // banner leaves the others to Qt's own handling.
    if (className != QLatin1String(InAppNotificationBanner::staticMetaObject.className()) || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Button);
}

// Text cut to a number of lines, the last one ending in "…" when the text
// goes on. Outside text, drawn as plain text.
class BannerClampedText final : public QWidget
{
public:
    BannerClampedText(const QString &text, const QFont &font, QColor color, int maxLines, QWidget *parent)
        : QWidget(parent)
        , m_text(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator))
        , m_color(color)
        , m_maxLines(maxLines)
    {
        // Set on the widget itself, so that measuring, line breaking and painting all use the same
        // font.
        setFont(font);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Asks for the whole text on one line, with line breaks measured as spaces. The extra pixel
    // makes up for rounding: an advance of 120 asks for 121, so a fractional width just above 120
    // doesn't force a wrap or a "…".
    QSize sizeHint() const override
    {
        const int width =
            fontMetrics().horizontalAdvance(QString(m_text).replace(QChar::LineSeparator, QLatin1Char(' ')));
        return {width + 1, heightForWidth(width + 1)};
    }
    // Small enough for the layout to squeeze the text in a narrow banner; the text is then cut,
    // not the buttons beside it.
    QSize minimumSizeHint() const override { return {fontMetrics().averageCharWidth() * 4, fontMetrics().height()}; }
    bool hasHeightForWidth() const override { return true; }
    // Counts the same lines that paintEvent() draws, so the height given and the text painted
    // agree.
    int heightForWidth(int width) const override { return int(lines(width).size()) * fontMetrics().lineSpacing(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(m_color);
        const int lineSpacing = fontMetrics().lineSpacing();
        int y = 0;
        for (const QString &line : lines(width())) {
            painter.drawText(QRect(0, y, width(), lineSpacing), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                line);
            y += lineSpacing;
        }
    }

private:
    // Breaks the text at this width and stops at m_maxLines. With a limit of 2 and text that needs
    // 3 lines, the first comes out as laid out and the second takes all the rest, shortened with
    // "…". Empty text gives one empty line and so keeps a line's height; a width of zero or less
    // gives a lone "…".
    QStringList lines(int width) const
    {
        QStringList result;
        if (width <= 0 || m_text.isEmpty())
            return {m_text.isEmpty() ? QString() : QStringLiteral("…")};
        QTextLayout layout(m_text, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Must be set before the next createLine(), because the width decides where this line
            // ends and the next begins.
            line.setLineWidth(width);
            if (result.size() == m_maxLines - 1) {
                // The last allowed line takes the rest of the text, cut.
                const QString rest = m_text.mid(line.textStart()).replace(QChar::LineSeparator, QLatin1Char(' '));
                // elidedText() cuts only what is too wide, so text that ends within this line
                // keeps its last words and gets no "…".
                result.append(fontMetrics().elidedText(rest, Qt::ElideRight, width));
                break;
            }
            // A line's length includes the separator that ended it, which must not be drawn.
            result.append(m_text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator));
        }
        layout.endLayout();
        return result;
    }

    // Line feeds are stored as QChar::LineSeparator, the character at which QTextLayout starts a
    // new line.
    QString m_text;
    QColor m_color;
    // At least 1: the check in lines() compares with m_maxLines - 1, which for 0 would never match
    // and leave the text uncut.
    int m_maxLines;
};

// Four-pointed stars on a filled circle: the banner's symbol.
class BannerSymbol final : public QWidget
{
public:
    explicit BannerSymbol(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(kSymbolSide, kSymbolSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(stoneColor(StoneColor::surface, *this));
        painter.drawEllipse(rect());
        painter.setBrush(stoneColor(StoneColor::textTertiary, *this));
        // Centres and reaches are pixels chosen for the 28 by 28 circle and don't scale with
        // kSymbolSide. This star spans 8.5 to 22.5 across and 8 to 22 down.
        painter.drawPath(star({15.5, 15.0}, 7.0));
        painter.drawPath(star({8.5, 8.5}, 3.5));
        painter.drawPath(star({9.0, 20.0}, 2.5));
    }

private:
    // Draws four curves from tip to tip, clockwise from the top. The control points lie close to
    // the centre and pull the sides inwards. With reach 7 the waist is 1.54, so around (15.5, 15)
    // the first curve runs from (15.5, 8) to (22.5, 15), bent towards (17.04, 13.46).
    static QPainterPath star(QPointF centre, qreal reach)
    {
        const qreal waist = reach * 0.22;
        QPainterPath path;
        path.moveTo(centre.x(), centre.y() - reach);
        path.quadTo(centre.x() + waist, centre.y() - waist, centre.x() + reach, centre.y());
        path.quadTo(centre.x() + waist, centre.y() + waist, centre.x(), centre.y() + reach);
        path.quadTo(centre.x() - waist, centre.y() + waist, centre.x() - reach, centre.y());
        path.quadTo(centre.x() - waist, centre.y() - waist, centre.x(), centre.y() - reach);
        return path;
    }
};

// A bold cross with room around it, drawn without a frame.
class BannerCloseButton final : public QAbstractButton
{
public:
    explicit BannerCloseButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Reached with Tab, while a click leaves the keyboard focus where it was.
        setFocusPolicy(Qt::TabFocus);
    }

    // Padding on both sides enlarges the area to press: a cross of 12 pixels makes a button of 28.
    QSize sizeHint() const override
    {
        const int glyph = glyphSide();
        return {glyph + 2 * kPadding, glyph + 2 * kPadding};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor color = stoneColor(StoneColor::textTertiary, *this);
        if (isDown() || underMouse())
            color = stoneColor(StoneColor::text, *this);
        const qreal glyph = glyphSide();
        const QRectF cross(QPointF((width() - glyph) / 2.0, (height() - glyph) / 2.0), QSizeF(glyph, glyph));
        painter.setPen(QPen(color, std::max(1.5, glyph / 5.0), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
        if (showsKeyboardFocus(*this))
            paintFocusRing(painter, QRectF(rect()), 6, *this);
    }

private:
    static constexpr int kPadding = 8;

    // The caption size the cross is drawn at.
    int glyphSide() const { return std::max(8, fontPixelSize(appFootnote(this))); }
};

} // namespace

// The callbacks are invoked without a test, so each of them must be set by the caller.
InAppNotificationBanner::InAppNotificationBanner(InAppNotificationPayload notification, Callbacks callbacks,
    QWidget *parent)
    : QWidget(parent)
    , m_notification(std::move(notification))
    , m_callbacks(std::move(callbacks))
{
    // Qt keeps the factory for the whole process.
    static const bool accessibleAsButton = (QAccessible::installFactory(bannerAccessible), true);
    // The static is there for its initialiser, which installs the factory once, with the first
    // banner; its value isn't used.
    Q_UNUSED(accessibleAsButton);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(bannerText("Notification: %1").arg(m_notification.title));

    auto *row = new QHBoxLayout(this);
    // The shadow's margins come on top of the padding, so the contents stay inside the card and
    // the shadow has room within the widget.
    row->setContentsMargins(shadowMargins + QMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding));
    row->setSpacing(16);

    row->addWidget(new BannerSymbol(this), 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    auto *titleText = new BannerClampedText(m_notification.title, appFont(this, TextStyle::body, FontWeight::semibold),
        stoneColor(StoneColor::text, *this), 1, this);
    titleText->setObjectName(QStringLiteral("title"));
    texts->addWidget(titleText);
    // An empty body gets no widget at all; one would still take up a line's height and the spacing
    // above it.
    if (!m_notification.body.isEmpty()) {
        auto *bodyText = new BannerClampedText(m_notification.body, appFootnote(this),
            stoneColor(StoneColor::textTertiary, *this), 2, this);
        bodyText->setObjectName(QStringLiteral("body"));
        texts->addWidget(bodyText);
    }
    // Centred in the row: the stretches take what the lines leave.
    texts->insertStretch(0, 1);
    texts->addStretch(1);
    row->addLayout(texts, 0);
    // Takes the spare width, which pushes the buttons to the trailing edge, and keeps at least 12
    // pixels between them and the texts.
    row->addSpacerItem(new QSpacerItem(12, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    const QFont label = appFont(this, TextStyle::footnote, FontWeight::semibold);
    auto *answers = new QHBoxLayout;
    answers->setSpacing(8);
    auto *deny = new QPushButton(bannerText("Deny"), this);
    deny->setObjectName(QStringLiteral("deny"));
    deny->setFont(label);
    deny->setCursor(Qt::PointingHandCursor);
    auto *approve = new PrimaryButton(bannerText("Approve"), 8, this);
    approve->setObjectName(QStringLiteral("approve"));
    approve->setFont(label);
    answers->addWidget(deny, 0, Qt::AlignVCenter);
    answers->addWidget(approve, 0, Qt::AlignVCenter);
    row->addLayout(answers, 0);

    auto *close = new BannerCloseButton(this);
    close->setObjectName(QStringLiteral("dismiss"));
    close->setAccessibleName(bannerText("Dismiss notification"));
    row->addWidget(close, 0, Qt::AlignVCenter);

    // Each callback may end this banner: the overlay then deletes it later.
    connect(deny, &QPushButton::clicked, this, [this] { m_callbacks.onDeny(); });
    connect(approve, &QPushButton::clicked, this, [this] { m_callbacks.onApprove(); });
    connect(close, &QAbstractButton::clicked, this, [this] { m_callbacks.onDismiss(); });
}

void InAppNotificationBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel so the one-pixel outline covers whole pixels: an edge at 20 is
    // stroked around 20.5, from 20 to 21. The shadow is painted first, because the card has to
    // cover its middle.
    const QRectF card = QRectF(cardRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    CardShadow{kCardRadius, kShadowRadius, kShadowOffset, kShadowOpacity}.paint(painter, card);

    QColor stroke = stoneColor(StoneColor::border, *this);
    stroke.setAlphaF(0.7f);
    painter.setPen(QPen(stroke, 1));
    painter.setBrush(stoneColor(StoneColor::surface, *this));
    painter.drawRoundedRect(card, kCardRadius, kCardRadius);
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, card.adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, *this);
}

// Presses on the symbol and the texts arrive here as well, as those widgets leave mouse events
// unhandled. A press that isn't accepted goes on to the parent widget.
void InAppNotificationBanner::mousePressEvent(QMouseEvent *event)
{
    // The shadow is no part of the card.
    m_pressed = event->button() == Qt::LeftButton && cardRect().contains(event->position().toPoint());
    event->setAccepted(m_pressed);
}

// Dragging off the card before letting go cancels the tap.
void InAppNotificationBanner::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tapped =
        m_pressed && event->button() == Qt::LeftButton && cardRect().contains(event->position().toPoint());
    // The press is cleared and the event settled before onTap() runs, as the callback may end the
    // banner; nothing here touches the banner afterwards.
    m_pressed = false;
    event->setAccepted(tapped);
    if (tapped)
        m_callbacks.onTap();
}

void InAppNotificationBanner::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    // Return is the main key and Enter the one on the keypad; both act like a click on the card.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_callbacks.onTap();
        break;
    default:
        // The base class leaves keys it has no use for unaccepted, so they can travel on to the
        // parent.
        QWidget::keyPressEvent(event);
    }
}

} // namespace quorell
