/*
 * Shows a symbol and a message about the draft, with two action buttons when the banner is a
 * conflict, and hides itself when there is no banner. setInputs() fills in the text, colours the
 * symbol and then calls arrange(), which resizing also calls, to choose between a row and a
 * column. The buttons call whatever actions the latest inputs hold.
 */
#include "ui/composer/ComposerDraftBannerView.h"

#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPalette>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

PlainTextButton *draftBannerButton(const QString &title, const QString &name, QWidget *parent)
{
    auto *button = new PlainTextButton(title, {.ink = StoneColor::accent, .padding = QMargins(2, 0, 2, 0)}, parent);
    button->setObjectName(name);
    button->setFont(appFootnote(button));
    // Keeps the clickable area at 30 by 30 or more, however small the footnote text is.
    button->setMinimumSize(30, 30);
    return button;
}

} // namespace

ComposerDraftBannerView::ComposerDraftBannerView(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
    , m_lead(new QWidget(this))
    , m_symbol(new QLabel(m_lead))
    , m_text(new QLabel(m_lead))
    , m_buttons(new QWidget(this))
    , m_addBelow(draftBannerButton(QStringLiteral("Add below mine"), QStringLiteral("draft-add-below-mine"), m_buttons))
    , m_keepMine(draftBannerButton(QStringLiteral("Keep mine"), QStringLiteral("draft-keep-mine"), m_buttons))
{
    setObjectName(QStringLiteral("ComposerDraftBanner"));
    m_layout->setContentsMargins(4, 0, 4, 0);
    m_layout->setSpacing(12);
    auto *lead = new QHBoxLayout(m_lead);
    lead->setContentsMargins(0, 0, 0, 0);
    lead->setSpacing(8);
    lead->addWidget(m_symbol, 0, Qt::AlignVCenter);
    lead->addWidget(m_text, 1);
    m_text->setObjectName(QStringLiteral("draft-banner-text"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(appFootnote(this));
    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(16);
    buttons->addWidget(m_addBelow);
    buttons->addWidget(m_keepMine);
    m_layout->addWidget(m_lead, 0, Qt::AlignVCenter);
    m_layout->addWidget(m_buttons, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // Takes the leftover space, so in a row the buttons stay next to the text instead of drifting
    // to the far edge.
    m_layout->addStretch(1);
    // Copies: an action may bring new inputs.
    connect(m_addBelow, &QAbstractButton::clicked, this, [this] {
        if (const std::function<void()> action = m_inputs.addBelowMine)
            action();
    });
    connect(m_keepMine, &QAbstractButton::clicked, this, [this] {
        if (const std::function<void()> action = m_inputs.keepMine)
            action();
    });
    followColorScheme(*this, [this](ColorScheme) { paintInk(); });
    // Stays hidden until inputs with a banner arrive.
    setVisible(false);
}

void ComposerDraftBannerView::setInputs(Inputs inputs)
{
    m_inputs = std::move(inputs);
    const std::optional<ComposerDraftBanner> &banner = m_inputs.banner;
    setVisible(banner.has_value());
    // Without a banner the old text can stay as it is, since the widget is hidden and the next
    // banner overwrites it.
    if (!banner)
        return;
    const bool conflict = banner->kind == ComposerDraftBanner::Kind::conflict;
    m_text->setText(banner->text);
    m_text->setAccessibleName(banner->text);
    m_buttons->setVisible(conflict);
    // Comes before arrange(), which measures the symbol that is set here.
    paintInk();
    arrange();
}

void ComposerDraftBannerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// A row while the text and the buttons fit side by side, else a column;
// the text wraps only when it does not fit on its line.
void ComposerDraftBannerView::arrange()
{
    if (!m_inputs.banner)
        return;
    // isVisibleTo() asks whether the buttons would show along with the banner. isVisible() would
    // be false while a parent is still hidden, and the buttons' width would be left out.
    const bool hasButtons = m_buttons->isVisibleTo(this);
    const int textWidth = QFontMetrics(m_text->font()).horizontalAdvance(m_text->text());
    // The first 8 is the layout's left and right margins of 4, the second the gap between symbol
    // and text. With a symbol 16 wide, a text of 200 and buttons of 190, the lead needs 232 and
    // the row 232 + 12 + 190 = 434: a width of 434 still gives a row, 433 a column. These numbers
    // must match the margins and spacings set in the constructor.
    const int leadWidth = 8 + m_symbol->sizeHint().width() + 8 + textWidth;
    const int rowWidth = hasButtons ? leadWidth + 12 + m_buttons->sizeHint().width() : leadWidth;
    const bool fits = rowWidth <= width();
    m_text->setWordWrap(!fits);
    // Without buttons there is nothing to stack, so a long text just wraps in the row.
    const QBoxLayout::Direction direction = fits || !hasButtons ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // The spacing changes along with the direction, so an unchanged direction needs no further
    // layout work.
    if (m_layout->direction() == direction)
        return;
    m_layout->setDirection(direction);
    m_layout->setSpacing(direction == QBoxLayout::LeftToRight ? 12 : 4);
}

void ComposerDraftBannerView::paintInk()
{
    const QColor secondary = stoneColor(StoneColor::textSecondary, *this);
    QPalette textPalette = m_text->palette();
    textPalette.setColor(QPalette::WindowText, secondary);
    m_text->setPalette(textPalette);
    // The symbol belongs to the banner, so there is none to draw without one. Its pixmap has the
    // colour baked in and must be made again whenever the scheme changes; its side equals the
    // text's line height.
    if (m_inputs.banner) {
        const int side = QFontMetrics(m_text->font()).height();
        m_symbol->setPixmap(symbolIcon(m_inputs.banner->symbol, secondary).pixmap(side, side));
    }
}

} // namespace quorell
