/*
 * Shows a searchable list of font families and hands the one clicked to a callback. The
 * constructor stacks a header, a search field and a two-page result area, then colours them. Each
 * new showing clears the search and, if no families are held yet, asks the source for them; a
 * change of the search text runs showResults, which refilters the held list and chooses the page.
 * A click on a row goes through pick, and the Cancel button or Escape through cancel; both call
 * their callback before closing the dialog and do nothing while the sheet is hidden.
 */
#include "ui/design/FontPickerSheet.h"

#include "ui/design/FontFamilies.h"
#include "ui/design/FontPixelSize.h"
#include "ui/design/IconBadge.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/ScaledLength.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtCore/QLocale>
#include <QtCore/QStringListModel>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolButton>

namespace quorell {

namespace {

constexpr int kPickerMinimumWidth = 460;
constexpr int kPickerMinimumHeight = 520;
constexpr int kPickerRowSidePadding = 24;
constexpr int kPickerRowVerticalPadding = 12;
constexpr qreal kPickerRowTextSize = 16;

// Shared by the row height and the painting, so both work from the same text size.
QFont familyRowFont(const QWidget *context, const QString &family)
{
    QFont font(family);
    setFontPixelSize(font, scaledLength(context, kPickerRowTextSize, TextStyle::body));
    return font;
}

// A plain area in one palette colour.
class PickerFilledArea final : public QWidget
{
public:
    explicit PickerFilledArea(StoneColor fill)
        : m_fill(fill)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The colour is looked up at each paint, so a new palette shows without any stored colour
        // to refresh.
        painter.fillRect(rect(), stoneColor(m_fill, *this));
    }

private:
    StoneColor m_fill;
};

// The search field's rounded surface with its border inside the edge.
class PickerSearchFrame final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        constexpr qreal radius = 12;
        painter.fillPath(roundedShape(QRectF(rect()), radius), stoneColor(StoneColor::surface, *this));
        strokeInsideEdge(painter, QRectF(rect()), radius, stoneColor(StoneColor::border, *this));
    }
};

// Each family's name in its own face, padded, over a divider; the row is as
// wide as the list, so a click right of the name picks it too. Rows share
// one height, so the list asks no font but the visible rows' for anything.
class FontFamilyRowDelegate final : public QStyledItemDelegate
{
public:
    // The height is measured once, from the application font's family at the row size: a font 19
    // pixels high gives 19 + 2 * 12 + 1 = 44, the last 1 being the divider.
    explicit FontFamilyRowDelegate(QWidget *list)
        : QStyledItemDelegate(list)
        , m_rowHeight(QFontMetrics(familyRowFont(list, QGuiApplication::font().family())).height()
              + 2 * kPickerRowVerticalPadding + 1)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // Ignores the index, so no family's font is loaded just to measure its row.
        return {option.rect.width(), m_rowHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Needs a style option that carries its widget, as the ones from a view do.
        const QWidget &view = *option.widget;
        const QString family = index.data(Qt::DisplayRole).toString();
        const QRect row = option.rect;
        painter->save();
        painter->setFont(familyRowFont(&view, family));
        painter->setPen(stoneColor(StoneColor::text, view));
        // The bottom pixel is left to the divider.
        const QRect text = row.adjusted(kPickerRowSidePadding, 0, -kPickerRowSidePadding, -1);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
            painter->fontMetrics().elidedText(family, Qt::ElideRight, text.width()));
        // QRect's bottom is the last line inside the row: top 44 and height 44 give 87.
        painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), stoneColor(StoneColor::border, view));
        painter->restore();
    }

private:
    int m_rowHeight;
};

// Plain text matters for the no-match label, which repeats what was typed: a typed tag appears as
// it is instead of as formatting.
QLabel *pickerLabel(const QString &text, const QFont &font)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// Takes the colour from the scheme widget and sets one role, leaving the rest of the palette. A
// role set this way no longer follows the parent's palette, which is why applyColors runs again on
// a palette change.
void setPickerTextColor(QWidget *widget, QPalette::ColorRole role, StoneColor color, const QWidget &scheme)
{
    QPalette palette = widget->palette();
    palette.setColor(role, stoneColor(color, scheme));
    widget->setPalette(palette);
}

} // namespace

// Unfiltered and in the database's order; showEvent puts its source's list through
// usableFontFamilies.
QStringList installedFontFamilies()
{
    return QFontDatabase::families();
}

// Stores the family source without calling it, so building the sheet doesn't list the fonts.
FontPickerSheet::FontPickerSheet(std::function<void(const QString &)> onPick, std::function<void()> onCancel,
    QWidget *parent, FontFamilySource families)
    : QDialog(parent)
    , m_onPick(std::move(onPick))
    , m_onCancel(std::move(onCancel))
    , m_families(std::move(families))
{
    setObjectName(QStringLiteral("FontPickerSheet"));
    // Blocks the windows the sheet belongs to rather than the whole application.
    setWindowModality(Qt::WindowModal);
    setMinimumSize(kPickerMinimumWidth, kPickerMinimumHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(new StoneHairline);
    column->addWidget(makeSearchField());
    // The stretch gives spare height to the results, not to the header or the search field.
    column->addWidget(makeResults(), 1);
    // Comes last, since it uses the widgets the three makers create.
    applyColors();
}

FontPickerSheet::~FontPickerSheet() = default;

QWidget *FontPickerSheet::makeHeader()
{
    auto *header = new PickerFilledArea(StoneColor::selection);
    header->setObjectName(QStringLiteral("fontPickerHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(24, 16, 24, 16);
    row->setSpacing(16);
    row->addWidget(new IconBadge(QStringLiteral("textformat"), 32, stoneColor(StoneColor::textTertiary)));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = pickerLabel(QStringLiteral("Pick a font"), appHeadline(this));
    m_caption = pickerLabel(QStringLiteral("Any font installed on this computer"), appCaption(this));
    titles->addWidget(m_title);
    titles->addWidget(m_caption);
    row->addLayout(titles);
    row->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("fontPickerCancel"));
    // Push buttons in a dialog are auto-default, so without this Enter in the search field would
    // press Cancel.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &FontPickerSheet::cancel);
    row->addWidget(m_cancel);
    return header;
}

QWidget *FontPickerSheet::makeSearchField()
{
    auto *outer = new QWidget;
    auto *margins = new QVBoxLayout(outer);
    margins->setContentsMargins(24, 16, 24, 16);
    auto *frame = new PickerSearchFrame;
    margins->addWidget(frame);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(8);
    m_searchSymbol = new QLabel;
    row->addWidget(m_searchSymbol);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("fontPickerSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search fonts"));
    m_search->setFont(appBody(this));
    m_search->setFrame(false);
    row->addWidget(m_search, 1);
    m_clear = new QToolButton;
    m_clear->setObjectName(QStringLiteral("fontPickerClear"));
    m_clear->setAccessibleName(QStringLiteral("Clear"));
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    // showResults shows it once something is typed.
    m_clear->setVisible(false);
    // Clearing changes the text, so showResults follows and hides the button again.
    connect(m_clear, &QToolButton::clicked, m_search, &QLineEdit::clear);
    row->addWidget(m_clear);
    connect(m_search, &QLineEdit::textChanged, this, &FontPickerSheet::showResults);
    return outer;
}

// Builds the two pages in the order showResults relies on: the list at index 0, the no-match
// message at index 1.
QWidget *FontPickerSheet::makeResults()
{
    m_results = new QStackedWidget;
    m_model = new QStringListModel(this);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("fontPickerList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new FontFamilyRowDelegate(m_list));
    // Lets the view measure one row and lay out the others from it, which holds because the
    // delegate gives a fixed height.
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A click picks at once, so no row needs to stay selected.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setCursor(Qt::PointingHandCursor);
    // Lets the background the sheet paints show through the list.
    m_list->viewport()->setAutoFillBackground(false);
    connect(m_list, &QListView::clicked, this,
        [this](const QModelIndex &index) { pick(index.data(Qt::DisplayRole).toString()); });
    m_results->addWidget(m_list);

    auto *noMatch = new QWidget;
    noMatch->setObjectName(QStringLiteral("fontPickerNoMatch"));
    auto *stack = new QVBoxLayout(noMatch);
    stack->setSpacing(12);
    // This stretch and the one after the text centre the message vertically.
    stack->addStretch(1);
    m_noMatchSymbol = new QLabel;
    m_noMatchSymbol->setAlignment(Qt::AlignCenter);
    stack->addWidget(m_noMatchSymbol);
    // Empty until showResults fills in the query.
    m_noMatch = pickerLabel(QString(), appBody(this));
    m_noMatch->setObjectName(QStringLiteral("fontPickerNoMatchText"));
    m_noMatch->setAlignment(Qt::AlignCenter);
    m_noMatch->setWordWrap(true);
    stack->addWidget(m_noMatch);
    stack->addStretch(1);
    m_results->addWidget(noMatch);
    return m_results;
}

QString FontPickerSheet::query() const
{
    return m_search->text();
}

QStringList FontPickerSheet::filteredFamilies() const
{
    // Starts from the full list rather than the last result, so deleting a letter brings families
    // back.
    return filterFontFamilies(m_allFamilies, query(), QLocale());
}

void FontPickerSheet::showResults()
{
    const QString typed = query();
    m_clear->setVisible(!typed.isEmpty());
    const QStringList shown = filteredFamilies();
    m_model->setStringList(shown);
    // With no families at all the empty list page stays, since the query isn't what left it empty.
    const bool noMatch = shown.isEmpty() && !m_allFamilies.isEmpty();
    m_noMatch->setText(QStringLiteral("No fonts match “") + typed + QStringLiteral("”"));
    m_results->setCurrentIndex(noMatch ? 1 : 0);
}

void FontPickerSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored, and
    // must not wipe a search under way.
    if (event->spontaneous())
        return;
    // Each presentation starts with an empty search.
    m_search->clear();
    // Held for later showings; an empty answer is asked for again next time.
    if (m_allFamilies.isEmpty())
        m_allFamilies = usableFontFamilies(m_families(), QLocale());
    // Called outright, because clearing a field that is already empty sends no textChanged, and
    // one sent above may have come before the families were loaded.
    showResults();
    m_search->setFocus();
}

void FontPickerSheet::keyPressEvent(QKeyEvent *event)
{
    // Escape is the Cancel button, callback included.
    if (event->matches(QKeySequence::Cancel)) {
        // QDialog's own handling of Escape would reject without calling m_onCancel.
        m_cancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FontPickerSheet::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // applyColors sets palettes on the children, not on the sheet, so it doesn't bring this event
    // back.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void FontPickerSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), stoneColor(StoneColor::background, *this));
}

// The texts and symbols in the palette colours of the sheet's appearance.
void FontPickerSheet::applyColors()
{
    setPickerTextColor(m_cancel, QPalette::ButtonText, StoneColor::accent, *this);
    setPickerTextColor(m_title, QPalette::WindowText, StoneColor::text, *this);
    setPickerTextColor(m_caption, QPalette::WindowText, StoneColor::textTertiary, *this);
    setPickerTextColor(m_search, QPalette::Text, StoneColor::text, *this);
    setPickerTextColor(m_search, QPalette::PlaceholderText, StoneColor::textSecondary, *this);
    setPickerTextColor(m_noMatch, QPalette::WindowText, StoneColor::textTertiary, *this);
    // Read after the text colours were set, so they are kept; the transparent base lets the search
    // frame's surface show.
    QPalette field = m_search->palette();
    field.setColor(QPalette::Base, Qt::transparent);
    m_search->setPalette(field);
    // The symbols below are drawn with a fixed colour, so a palette change needs them made again.
    const QColor secondary = stoneColor(StoneColor::textSecondary, *this);
    // The magnifier is a square as high as a line of body text.
    const int bodySide = QFontMetrics(appBody(this)).height();
    m_searchSymbol->setPixmap(symbolIcon(QStringLiteral("magnifyingglass"), secondary).pixmap(bodySide, bodySide));
    m_clear->setIcon(symbolIcon(QStringLiteral("xmark.circle.fill"), secondary));
    m_noMatchSymbol->setPixmap(symbolIcon(QStringLiteral("questionmark.text.page"), secondary).pixmap(36, 36));
}

void FontPickerSheet::pick(const QString &family)
{
    // Accepting hides the sheet, so a second click still on its way can't pick twice.
    if (!isVisible())
        return;
    // The callback runs while the sheet is still open; without one the sheet just closes.
    if (m_onPick)
        m_onPick(family);
    accept();
}

void FontPickerSheet::cancel()
{
    // The same guard as in pick: a sheet that has already closed reports nothing more.
    if (!isVisible())
        return;
    if (m_onCancel)
        m_onCancel();
    reject();
}

} // namespace quorell
