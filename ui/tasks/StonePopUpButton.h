#pragma once

#include <QtWidgets/QToolButton>

namespace quorell {

// A control that shows a value and opens a menu or a sheet: an optional
// symbol, the text on one line and an up-down chevron, on a rounded field
// with a border. The menu opens on a click, with no arrow of the style's.
class StonePopUpButton final : public QToolButton
{
    Q_OBJECT

public:
    explicit StonePopUpButton(QWidget *parent = nullptr);

    // An empty symbol shows none.
    void setLabel(const QString &symbol, const QString &text);
    const QString &labelText() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QString m_text;
};

} // namespace quorell
