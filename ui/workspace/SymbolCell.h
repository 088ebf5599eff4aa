#pragma once

#include <QtWidgets/QAbstractButton>

namespace quorell {

// One symbol of an icon picker: the symbol on a 40 by 40 square, ringed in
// the text colour when chosen, else in the hairline colour. Checked means
// chosen; screen readers hear the name with its dots as spaces.
class SymbolCell final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int side = 40;

    SymbolCell(const QString &symbol, QWidget *parent = nullptr);

    const QString &symbol() const { return m_symbol; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
};

} // namespace quorell
