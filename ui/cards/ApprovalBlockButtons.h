#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QAbstractButton>

#include <optional>

namespace quorell {

// A plain button of the approval cards: its text (and a small trailing
// symbol) in one stone colour, no frame, at least 28 high, the whole
// rectangle clickable; fainter while pressed or disabled. Its accessible
// value, when set, is read after its name (the Details toggle's state).
class CardTextButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int minimumHeight = 28;

    CardTextButton(const QString &text, const QFont &font, StoneColor ink, QWidget *parent = nullptr);

    // A symbol after the text, 4 apart, hidden from accessibility.
    void setTrailingSymbol(const std::optional<QString> &symbol);
    const std::optional<QString> &trailingSymbol() const { return m_symbol; }
    void setAccessibleValue(const QString &value);
    const QString &accessibleValue() const { return m_value; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int symbolSide() const;

    StoneColor m_ink;
    std::optional<QString> m_symbol;
    QString m_value;
};

} // namespace quorell
