#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

// A symbol before a plain text that wraps onto as many lines as it needs,
// both in one stone colour that follows the appearance: the hand-off forms'
// error and connect rows and the source card's review state.
class AssetHandoffLabelRow final : public QWidget
{
    Q_OBJECT

public:
    AssetHandoffLabelRow(const QString &symbol, const QString &text, const QFont &font, StoneColor ink,
        QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setSymbol(const QString &symbol);

private:
    void paintSymbol();

    QString m_symbol;
    StoneColor m_ink;
    QLabel *m_icon;
    QLabel *m_text;
};

} // namespace quorell
