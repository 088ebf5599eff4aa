/*
 * Builds one activity card and keeps its widgets in step with a single contents value. The
 * constructor makes the labels once; apply() then fills them from the contents, and setContents()
 * runs it again only when the contents differ. The glyph is handled apart, by setGlyph(), because
 * it is a widget the card owns and not part of the contents. The texts are hidden from screen
 * readers one by one and joined by accessibleText() into the card's name.
 */
#include "ui/activity/ActivityCard.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/message/LinkPreviewLineLabel.h"
#include "ui/sidebar/OneLineText.h"
#include "ui/workspace/WyrleIcon.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <utility>

namespace quorell {

namespace {

constexpr int kActivityCardWyrleIconSide = 20;

// Ink stands out by its weight; the other styles share the plain footnote and differ only in
// colour.
QFont activityDetailFont(const QWidget *context, ActivityCardDetailStyle style)
{
    return style == ActivityCardDetailStyle::ink ? appFont(context, TextStyle::footnote, FontWeight::semibold)
                                                 : appFootnote(context);
}

StoneColor activityDetailColor(ActivityCardDetailStyle style)
{
    switch (style) {
    case ActivityCardDetailStyle::water:
        return StoneColor::accent;
    case ActivityCardDetailStyle::rust:
        return StoneColor::error;
    case ActivityCardDetailStyle::ink:
    case ActivityCardDetailStyle::secondary:
        // Both take the tertiary colour below. The switch has no default label, so a compiler can
        // point out a style added later without a case.
        break;
    }
    return StoneColor::textTertiary;
}

// Makes a one-line text owned by the parent. It is hidden from screen readers because the card's
// own name already contains it and it would be read twice.
OneLineText *activityCardLine(const QFont &font, StoneColor color, QWidget *parent)
{
    auto *line = new OneLineText(parent);
    line->setFont(font);
    line->setColor(color);
    hideFromAccessibility(*line);
    return line;
}

} // namespace

ActivityCard::ActivityCard(QWidget *glyph, ActivityCardContents contents, QWidget *parent)
    : QWidget(parent)
    , m_contents(std::move(contents))
{
    setObjectName(QStringLiteral("ActivityCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_outer = new QHBoxLayout(this);
    m_outer->setSpacing(12);

    // The glyph sits centred on the title line, in a column that stays
    // when there is no glyph.
    m_glyphBox = new QWidget(this);
    m_glyphBox->setFixedWidth(glyphColumnWidth);
    // Rounded up so that the box is never shorter than the title line: a height of 19.2 gives 20.
    m_glyphBox->setFixedHeight(int(std::ceil(QFontMetricsF(appHeadline(this)).height())));
    // Lets the mouse through, so the glyph takes no click away from what the card lies in.
    m_glyphBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_glyphLayout = new QVBoxLayout(m_glyphBox);
    m_glyphLayout->setContentsMargins(0, 0, 0, 0);
    m_outer->addWidget(m_glyphBox, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    m_title = activityCardLine(appHeadline(this), StoneColor::text, this);
    m_title->setObjectName(QStringLiteral("activityCardTitle"));
    titleLine->addWidget(m_title, 1, Qt::AlignBottom);
    m_trailing = activityCardLine(appCaption(this), StoneColor::textSecondary, this);
    m_trailing->setObjectName(QStringLiteral("activityCardTrailing"));
    // Keeps the trailing text at the width it asks for; the title, with stretch 1, gets what is
    // left.
    m_trailing->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    titleLine->addWidget(m_trailing, 0, Qt::AlignBottom);
    texts->addLayout(titleLine);

    m_wyrleLine = new QHBoxLayout;
    m_wyrleLine->setSpacing(8);
    m_wyrleName = activityCardLine(appCaption(this), StoneColor::textTertiary, this);
    m_wyrleName->setObjectName(QStringLiteral("activityCardWyrle"));
    m_wyrleLine->addWidget(m_wyrleName, 1);
    texts->addLayout(m_wyrleLine);

    // The font and colour here are only a start: apply() sets both from the detail style.
    m_detail = new LinkPreviewLineLabel(QString(), appFootnote(this), StoneColor::textTertiary, 2, this);
    m_detail->setObjectName(QStringLiteral("activityCardDetail"));
    m_detail->setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(*m_detail);
    texts->addWidget(m_detail);
    m_outer->addLayout(texts, 1);

    // Both calls need the widgets made above. A null glyph equals the initial m_glyph, so the call
    // returns at once and the column stays empty.
    setGlyph(glyph);
    apply();
}

void ActivityCard::setContents(const ActivityCardContents &contents)
{
    // Equal contents cost one comparison and cause no new layout, name or repaint.
    if (contents == m_contents)
        return;
    m_contents = contents;
    apply();
}

void ActivityCard::setGlyph(QWidget *glyph)
{
    // Passing the current glyph again must stop here, or the next line would delete the widget
    // that is about to be added.
    if (glyph == m_glyph)
        return;
    // Deleted at once, not later, so a glyph must not be replaced from inside one of its own event
    // handlers.
    delete m_glyph;
    m_glyph = glyph;
    if (m_glyph) {
        m_glyph->setParent(m_glyphBox);
        m_glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_glyphLayout->addWidget(m_glyph, 0, Qt::AlignCenter);
        // setParent() leaves a widget hidden even if it was shown before.
        m_glyph->show();
    }
}

// The trailing text comes last here although it stands beside the title on screen: title "Fix
// build", wyrle "Docs", detail "Tests pass" and trailing "5m" give "Fix build, Docs, Tests pass,
// 5m". A detail or trailing text that is absent adds no part.
QString ActivityCard::accessibleText() const
{
    QStringList parts{m_contents.title, m_contents.wyrle};
    if (m_contents.detail)
        parts.append(*m_contents.detail);
    if (m_contents.trailing)
        parts.append(*m_contents.trailing);
    return parts.join(QStringLiteral(", "));
}

// Brings each widget in line with m_contents. It must cope with any change between two contents,
// so each optional part is also cleared or hidden when absent.
void ActivityCard::apply()
{
    const int vertical = m_contents.framed ? 12 : 0;
    const int horizontal = m_contents.framed ? 14 : 0;
    m_outer->setContentsMargins(horizontal, vertical, horizontal, vertical);

    m_title->setText(m_contents.title);
    m_trailing->setText(m_contents.trailing.value_or(QString()));
    // A hidden widget takes no room in the layout, so the title then gets the whole line.
    m_trailing->setVisible(m_contents.trailing.has_value());

    // The icon is made when first needed and put before the name, updated in place while the
    // contents have one, and removed when they don't.
    if (m_contents.wyrleIcon && !m_wyrleIcon) {
        m_wyrleIcon = new WyrleIcon(m_contents.wyrleIcon, kActivityCardWyrleIconSide, this);
        hideFromAccessibility(*m_wyrleIcon);
        m_wyrleLine->insertWidget(0, m_wyrleIcon, 0, Qt::AlignVCenter);
    } else if (m_contents.wyrleIcon) {
        m_wyrleIcon->setWyrle(m_contents.wyrleIcon);
    } else {
        // The member is nulled in the same step, so later contents with an icon make a new widget
        // and don't reach for the deleted one. Without an icon this deletes null, which does
        // nothing.
        delete std::exchange(m_wyrleIcon, nullptr);
    }
    m_wyrleName->setText(m_contents.wyrle);

    m_detail->setText(m_contents.detail.value_or(QString()));
    // Set on each pass, since new contents may bring another style for the same label.
    m_detail->setFont(activityDetailFont(this, m_contents.detailStyle));
    m_detail->setColor(activityDetailColor(m_contents.detailStyle));
    m_detail->setVisible(m_contents.detail.has_value());

    setAccessibleName(accessibleText());
    // The frame is drawn by paintEvent() alone, so a change of framed needs a repaint of the card
    // itself.
    update();
}

// Unframed, the card paints nothing and what lies behind it shows between the texts, which draw
// themselves.
void ActivityCard::paintEvent(QPaintEvent *)
{
    if (!m_contents.framed)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.fillPath(roundedShape(bounds, cornerRadius), stoneColor(StoneColor::surface, *this));
    strokeInsideEdge(painter, bounds, cornerRadius, stoneColor(StoneColor::border, *this));
}

} // namespace quorell
