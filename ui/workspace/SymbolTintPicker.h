#pragma once

#include "models/workspace/IconTint.h"
#include "viewmodels/common/Binding.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLayout;
class QLineEdit;

namespace quorell {

class SymbolCell;
class SymbolSearchModel;
class TintSwatch;

// The panel in which a person picks an icon: a symbol from the suggestions
// or from a search of the app's symbol catalogue, and one of the twelve
// tints. Every pick is written through its binding at once; the panel keeps
// no result and stays open. 340 by 460, as a popover shows it.
class SymbolTintPicker final : public QWidget
{
    Q_OBJECT

public:
    // The "Photo…" entry under the tints, for an icon that may be a photo.
    struct PhotoEntry
    {
        // The entry was chosen; the picker has asked to close.
        std::function<void()> choose;
        // Ticks the entry: the icon is a photo now.
        bool hasPhoto = false;
        bool disabled = false;
    };

    struct Fields
    {
        Binding<QString> symbol;
        Binding<IconTint> tint;
        // Shown while the search field is blank.
        QStringList suggestedSymbols;
        // No photo entry when absent.
        std::optional<PhotoEntry> photo{};
    };

    static constexpr QSize popoverSize{340, 460};

    explicit SymbolTintPicker(Fields fields, QWidget *parent = nullptr);

    SymbolSearchModel &search() const { return *m_search; }
    QLineEdit *searchField() const { return m_field; }
    const QList<SymbolCell *> &symbolCells() const { return m_cells; }
    const QList<TintSwatch *> &swatches() const { return m_swatches; }
    // None without a photo entry.
    QAbstractButton *photoEntry() const { return m_photoEntry; }

Q_SIGNALS:
    // A photo entry was chosen: whatever shows the picker closes it.
    void closeRequested();

private:
    void showSymbols();
    // Marks the chosen cell and swatch from the bindings.
    void markChoices();

    Fields m_fields;
    SymbolSearchModel *m_search;
    QLineEdit *m_field;
    QLabel *m_sectionTitle;
    QLabel *m_noMatch;
    QWidget *m_symbolGrid;
    QLayout *m_symbolFlow;
    QList<SymbolCell *> m_cells;
    QList<TintSwatch *> m_swatches;
    QAbstractButton *m_photoEntry = nullptr;
};

} // namespace quorell
