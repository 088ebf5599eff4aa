#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QAbstractButton>

#include <optional>

namespace quorell {

// A plain button of the approval cards: its text (and a small trailing
// symbol) in one stone colour, no frame, at least 28 high, the whole
// rectangle clickable; fainter while pressed or disabled. A toggle that
// shows more (Details) says whether it is expanded, as a state a screen
// reader reads.
class CardTextButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int minimumHeight = 28;

    CardTextButton(const QString &text, const QFont &font, StoneColor ink, QWidget *parent = nullptr);

    // A symbol after the text, 4 apart, hidden from accessibility.
    void setTrailingSymbol(const std::optional<QString> &symbol);
    const std::optional<QString> &trailingSymbol() const { return m_symbol; }
    // None for a plain button.
    void setExpanded(std::optional<bool> expanded);
    std::optional<bool> expanded() const { return m_expanded; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int symbolSide() const;

    StoneColor m_ink;
    std::optional<QString> m_symbol;
    std::optional<bool> m_expanded;
};

} // namespace quorell
