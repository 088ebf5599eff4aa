#include "ui/assets/AssetBriefContentView.h"

#include "models/assets/AssetEnums.h"
#include "models/assets/ImplementationBrief.h"
#include "ui/assets/AssetDetailRow.h"
#include "ui/assets/AssetMonospacedFont.h"
#include "ui/assets/AssetSectionLabel.h"
#include "ui/cards/AssetCardViews.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"
#include "ui/text/ElidedLines.h"
#include "viewmodels/assets/AssetBriefTexts.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int briefTileWidth = 96;
constexpr int briefTileHeight = 62;

bool briefFilled(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

QVBoxLayout *briefColumn(QWidget &owner, int spacing)
{
    auto *column = new QVBoxLayout(&owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// A labelled group: the heading, then what the caller adds.
QWidget *briefGroup(const QString &heading, int spacing, QWidget *parent, QVBoxLayout *&body)
{
    auto *group = new QWidget(parent);
    body = briefColumn(*group, spacing);
    body->addWidget(new AssetSectionLabel(heading, group));
    return group;
}

// A source asset: its type's placeholder tile over the title, cut to two lines.
QWidget *briefSourceTile(const BriefSourceAsset &source, const AssetCardViews &views, QWidget *parent)
{
    auto *tile = new QWidget(parent);
    tile->setFixedWidth(briefTileWidth);
    QVBoxLayout *column = briefColumn(*tile, 4);
    const AssetType type = source.type.value_or(AssetType{QStringLiteral("image")});
    column->addWidget(views.thumbnail(type, false, briefTileWidth, briefTileHeight, std::nullopt, tile));
    const QFont font = appCaption(parent);
    QLabel *title = screenLabel(elidedLines(source.title, font, briefTileWidth, 2).join(u'\n'), font, StoneColor::text,
        Qt::AlignLeft | Qt::AlignTop, tile);
    title->setWordWrap(false);
    title->setAccessibleName(source.title);
    column->addWidget(title);
    return tile;
}

// The component tree's text, line by line with 4 pixels between lines and
// never wrapped, on a rounded surface with a border.
class BriefCodeText final : public QWidget
{
public:
    BriefCodeText(const QString &text, QWidget *parent)
        : QWidget(parent)
        , m_lines(text.split(u'\n'))
        , m_font(assetMonospacedFootnote())
    {
        setAccessibleName(text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(m_font);
        int width = 0;
        for (const QString &line : m_lines)
            width = std::max(width, metrics.horizontalAdvance(line));
        const int height = int(m_lines.size()) * metrics.height() + int(m_lines.size() - 1) * lineGap;
        return {width + 2 * inset, height + 2 * inset};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(m_font);
        painter.setPen(stoneColor(StoneColor::text, *this));
        const QFontMetrics metrics(m_font);
        int top = inset;
        for (const QString &line : m_lines) {
            painter.drawText(QPoint(inset, top + metrics.ascent()), line);
            top += metrics.height() + lineGap;
        }
    }

private:
    static constexpr int inset = 12;
    static constexpr int lineGap = 4;

    QStringList m_lines;
    QFont m_font;
};

// Scrolls sideways without indicators over the rounded, outlined surface.
class BriefCodeArea final : public QScrollArea
{
public:
    BriefCodeArea(const QString &text, QWidget *parent)
        : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("asset-brief-component-tree"));
        // A stop the keyboard scrolls the wide tree by.
        setAccessibleName(QStringLiteral("Component tree"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(false);
        viewport()->setAutoFillBackground(false);
        setWidget(new BriefCodeText(text, this));
        widget()->setAutoFillBackground(false);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(widget()->sizeHint().height());
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(viewport()->rect());
        painter.fillPath(roundedShape(bounds, radius), stoneColor(StoneColor::surface, *this));
        strokeInsideEdge(painter, bounds, radius, stoneColor(StoneColor::border, *this));
        QScrollArea::paintEvent(event);
    }

private:
    static constexpr qreal radius = 8;
};

// A criterion's number and its text.
QWidget *briefCriterion(qsizetype position, const QString &criterion, QWidget *parent)
{
    auto *entry = new QWidget(parent);
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel *number =
        screenLabel(briefCriterionNumber(position), appFont(parent, TextStyle::caption, FontWeight::semibold),
            StoneColor::textSecondary, Qt::AlignLeft | Qt::AlignTop, entry);
    number->setWordWrap(false);
    row->addWidget(number, 0, Qt::AlignTop);
    row->addWidget(screenLabel(criterion, appFootnote(parent), StoneColor::text, Qt::AlignLeft | Qt::AlignTop, entry),
        1);
    return entry;
}

// The rule between criteria: the border colour, faded.
class BriefDivider final : public QWidget
{
public:
    explicit BriefDivider(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("asset-brief-criterion-rule"));
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor ink = stoneColor(StoneColor::border, *this);
        ink.setAlphaF(0.4f);
        painter.fillRect(rect(), ink);
    }
};

// A token's colour, outlined, 12 by 12.
class BriefSwatch final : public QWidget
{
public:
    BriefSwatch(std::optional<QString> hex, QWidget *parent)
        : QWidget(parent)
        , m_hex(std::move(hex))
    {
        setFixedSize(12, 12);
    }

    QColor fill() const { return m_hex ? colorFromHex(*m_hex) : stoneColor(StoneColor::border, *this); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(rect());
        painter.fillPath(roundedShape(bounds, 3), fill());
        strokeInsideEdge(painter, bounds, 3, stoneColor(StoneColor::border, *this));
    }

private:
    std::optional<QString> m_hex;
};

QWidget *briefTokenRow(const BriefDesignToken &token, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("asset-brief-token-") + token.id);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new BriefSwatch(briefTokenSwatchHex(token), row), 0, Qt::AlignVCenter);
    QLabel *name =
        screenLabel(token.name, assetMonospacedFootnote(), StoneColor::text, Qt::AlignLeft | Qt::AlignVCenter, row);
    layout->addWidget(name, 1);
    // Read as one element; the value itself is never shown.
    row->setAccessibleName(QStringLiteral("Token ") + token.name);
    return row;
}

QWidget *briefNote(const QString &heading, const QString &text, QWidget *parent)
{
    QVBoxLayout *body = nullptr;
    QWidget *group = briefGroup(heading, 4, parent, body);
    body->addWidget(screenLabel(text, appCaption(parent), StoneColor::text, Qt::AlignLeft | Qt::AlignTop, group));
    return group;
}

void fillBriefMainColumn(const ImplementationBrief &brief, const AssetCardViews &views, QWidget &main)
{
    QVBoxLayout *column = briefColumn(main, 24);
    if (briefFilled(brief.summary))
        column->addWidget(screenLabel(*brief.summary, appBody(&main), StoneColor::text, Qt::AlignLeft, &main));
    if (!brief.sourceAssets.isEmpty()) {
        QVBoxLayout *body = nullptr;
        QWidget *group = briefGroup(QStringLiteral("Source assets"), 8, &main, body);
        auto *tiles = new QHBoxLayout;
        tiles->setSpacing(8);
        for (const BriefSourceAsset &source : brief.sourceAssets)
            tiles->addWidget(briefSourceTile(source, views, group), 0, Qt::AlignTop);
        tiles->addStretch(1);
        body->addLayout(tiles);
        column->addWidget(group);
    }
    if (briefFilled(brief.componentTree)) {
        QVBoxLayout *body = nullptr;
        QWidget *group = briefGroup(QStringLiteral("Component tree"), 8, &main, body);
        body->addWidget(new BriefCodeArea(*brief.componentTree, group));
        column->addWidget(group);
    }
    if (!brief.acceptanceCriteria.isEmpty()) {
        QVBoxLayout *body = nullptr;
        QWidget *group = briefGroup(QStringLiteral("Acceptance criteria"), 8, &main, body);
        auto *entries = new QVBoxLayout;
        entries->setSpacing(8);
        for (qsizetype i = 0; i < brief.acceptanceCriteria.size(); ++i) {
            if (i > 0)
                entries->addWidget(new BriefDivider(group));
            entries->addWidget(briefCriterion(i + 1, brief.acceptanceCriteria.at(i), group));
        }
        body->addLayout(entries);
        column->addWidget(group);
    }
    column->addStretch(1);
}

void fillBriefSideColumn(const ImplementationBrief &brief, QWidget &side)
{
    QVBoxLayout *column = briefColumn(side, 16);
    if (brief.target) {
        QVBoxLayout *body = nullptr;
        QWidget *group = briefGroup(QStringLiteral("Target"), 4, &side, body);
        for (const AssetDetailFact &fact : briefTargetFacts(*brief.target))
            body->addWidget(
                new AssetDetailRow(fact.label, fact.value, fact.kind != AssetDetailFact::Kind::plain, group));
        column->addWidget(group);
    }
    if (!brief.designTokens.isEmpty()) {
        QVBoxLayout *body = nullptr;
        QWidget *group = briefGroup(QStringLiteral("Design tokens"), 4, &side, body);
        for (const BriefDesignToken &token : brief.designTokens)
            body->addWidget(briefTokenRow(token, group));
        column->addWidget(group);
    }
    if (const auto layout = briefLayoutAndResponsiveText(brief))
        column->addWidget(briefNote(QStringLiteral("Layout and responsive"), *layout, &side));
    if (briefFilled(brief.constraints))
        column->addWidget(briefNote(QStringLiteral("Constraints"), *brief.constraints, &side));
    if (briefFilled(brief.accessibilityNotes))
        column->addWidget(briefNote(QStringLiteral("Accessibility"), *brief.accessibilityNotes, &side));
    column->addStretch(1);
}

} // namespace

AssetBriefContentView::AssetBriefContentView(const ImplementationBrief &brief, const AssetCardViews &views,
    QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("asset-brief-content"));
    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(32);
    auto *main = new QWidget(this);
    main->setObjectName(QStringLiteral("asset-brief-main"));
    fillBriefMainColumn(brief, views, *main);
    // No alignment on either column: an aligned item would lose the height
    // its wrapped lines need. Each column ends in a stretch instead.
    columns->addWidget(main, 1);
    auto *side = new QWidget(this);
    side->setObjectName(QStringLiteral("asset-brief-side"));
    side->setFixedWidth(sideColumnWidth);
    fillBriefSideColumn(brief, *side);
    columns->addWidget(side, 0);
}

} // namespace quorell
