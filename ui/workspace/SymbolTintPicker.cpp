/*
 * Builds a panel with a search field, a grid of symbol cells and a set of tint swatches, and keeps
 * their marks in step with the caller's bindings. Typed text goes to the search model, whose
 * change signal runs showSymbols(); that rebuilds the cells if the names differ and ends in
 * markChoices(). A click on a cell or swatch writes its binding first and then runs markChoices(),
 * which reads both bindings back. The marks thus follow the stored values, not the buttons' own
 * toggling.
 */
#include "ui/workspace/SymbolTintPicker.h"

#include "services/symbols/SymbolCatalog.h"
#include "ui/design/FlowLayout.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"
#include "ui/workspace/SymbolCell.h"
#include "ui/workspace/TintSwatch.h"
#include "viewmodels/workspace/SymbolSearchModel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

SymbolSearchModel::Dependencies catalogueSearch()
{
    return {
        .search = [](const QString &query) { return SymbolCatalog::bundled().search(query); },
        .canDraw = [](const QString &name) { return hasSymbol(name); },
    };
}

} // namespace

SymbolTintPicker::SymbolTintPicker(Fields fields, QWidget *parent)
    : QWidget(parent)
    , m_fields(std::move(fields))
    , m_search(new SymbolSearchModel(catalogueSearch(), this))
{
    setObjectName(QStringLiteral("SymbolTintPicker"));
    setFixedSize(popoverSize);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(QStringLiteral("Search symbols"));
    m_field->setAccessibleName(QStringLiteral("Search symbols"));
    column->addWidget(m_field);
    connect(m_field, &QLineEdit::textChanged, m_search, &SymbolSearchModel::setQuery);

    // Has no parent yet; the scroll area takes ownership in setWidget() below.
    auto *content = new QWidget;
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    m_sectionTitle = screenLabel(QString(), appCaption(this), StoneColor::textSecondary, Qt::AlignLeft, content);
    rows->addWidget(m_sectionTitle);
    m_noMatch = screenLabel(QString(), appFootnote(this), StoneColor::textTertiary, Qt::AlignLeft, content);
    rows->addWidget(m_noMatch);
    m_symbolGrid = new QWidget(content);
    m_symbolFlow = new FlowLayout(8, m_symbolGrid);
    m_symbolFlow->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(m_symbolGrid);
    rows->addSpacing(8);
    rows->addWidget(
        screenLabel(QStringLiteral("Colour"), appCaption(this), StoneColor::textSecondary, Qt::AlignLeft, content));
    auto *tintGrid = new QWidget(content);
    auto *tintFlow = new FlowLayout(8, tintGrid);
    tintFlow->setContentsMargins(0, 0, 0, 0);
    for (const IconTint tint : iconTint::allCases()) {
        auto *swatch = new TintSwatch(tint, tintGrid);
        tintFlow->addWidget(swatch);
        m_swatches.append(swatch);
        // The click has already toggled the swatch, so one on the chosen tint has unchecked it;
        // markChoices() checks it again from the binding.
        connect(swatch, &TintSwatch::clicked, this, [this, tint] {
            m_fields.tint.set(tint);
            markChoices();
        });
    }
    rows->addWidget(tintGrid);
    if (const std::optional<PhotoEntry> photo = m_fields.photo) {
        rows->addSpacing(8);
        auto *entry = new PlainTextButton(QStringLiteral("Photo…"),
            {.ink = StoneColor::accent,
                .symbol = photo->hasPhoto ? QStringLiteral("checkmark") : QStringLiteral("photo"),
                .symbolSide = 16,
                .spacing = 6},
            content);
        entry->setObjectName(QStringLiteral("symbol-tint-photo"));
        entry->setCheckable(true);
        entry->setChecked(photo->hasPhoto);
        entry->setEnabled(!photo->disabled);
        entry->setAccessibleName(QStringLiteral("Photo…"));
        rows->addWidget(entry);
        m_photoEntry = entry;
        connect(entry, &QAbstractButton::clicked, this, [this, choose = photo->choose] {
            // Takes back the toggle made by the click, since the tick tells whether the icon is a
            // photo and not whether the entry was pressed.
            m_photoEntry->setChecked(m_fields.photo->hasPhoto);
            // The request goes out before choose() runs, so a directly connected popup has been
            // told to close by the time choose() does its work.
            Q_EMIT closeRequested();
            choose();
        });
    }
    rows->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget() turns background filling on for its widget, so this has to come after that call.
    content->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    connect(m_search, &SymbolSearchModel::changed, this, [this](SymbolSearchModel::Field field) {
        if (field == SymbolSearchModel::Field::results || field == SymbolSearchModel::Field::query)
            showSymbols();
    });
    // Comes last because it uses the labels, the grid and its layout, whose pointers hold nothing
    // valid until they are set above.
    showSymbols();
}

void SymbolTintPicker::showSymbols()
{
    m_sectionTitle->setText(m_search->sectionTitle());
    const QString noMatch = m_search->noMatchLine();
    m_noMatch->setText(noMatch);
    m_noMatch->setVisible(!noMatch.isEmpty());
    m_symbolGrid->setVisible(noMatch.isEmpty());

    const QStringList names = m_search->shownSymbols(m_fields.suggestedSymbols);
    QStringList shown;
    for (const SymbolCell *cell : std::as_const(m_cells))
        shown.append(cell->symbol());
    // Order counts: going from house, star to star, house rebuilds every cell. Equal lists keep
    // the cells, and with them the keyboard focus.
    if (shown != names) {
        for (SymbolCell *cell : std::as_const(m_cells)) {
            // deleteLater() waits for the event loop, so without hide() the old cell could stay in
            // view beside the new ones until then.
            cell->hide();
            cell->deleteLater();
        }
        m_cells.clear();
        for (const QString &name : names) {
            auto *cell = new SymbolCell(name, m_symbolGrid);
            m_symbolFlow->addWidget(cell);
            m_cells.append(cell);
            connect(cell, &SymbolCell::clicked, this, [this, name] {
                m_fields.symbol.set(name);
                markChoices();
            });
        }
    }
    markChoices();
}

// Compares each button with its binding's value. A symbol that has no cell in the current list
// leaves all cells unmarked. setChecked() emits no clicked signal, so marking doesn't run the
// handlers that write the bindings.
void SymbolTintPicker::markChoices()
{
    const QString symbol = m_fields.symbol.get();
    for (SymbolCell *cell : std::as_const(m_cells))
        cell->setChecked(cell->symbol() == symbol);
    const IconTint tint = m_fields.tint.get();
    for (TintSwatch *swatch : std::as_const(m_swatches))
        swatch->setChecked(swatch->tint() == tint);
}

} // namespace quorell
