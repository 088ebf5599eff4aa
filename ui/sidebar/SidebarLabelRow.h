#pragma once

#include "ui/design/StonePalette.h"
#include "ui/sidebar/SidebarButton.h"

class QHBoxLayout;

namespace quorell {

// A row of the sidebar's place lists and of the switcher's footer: a symbol
// and a one-line title (plain text, cut with an ellipsis), then whatever the
// owner puts at its trailing end. A selected row is filled like a list's
// selection: the accent colour with the ink of filled buttons while the
// window is key, the unemphasised selection colour (its ink unchanged) when
// it is not.
class SidebarLabelRow : public SidebarButton
{
    Q_OBJECT

public:
    static constexpr qreal selectionRadius = 6;
    // Room between the symbol's box and the title.
    static constexpr int titleSpacing = 6;

    SidebarLabelRow(const QString &symbol, const QString &title, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    StoneColor textColor() const { return m_textColor; }
    void setTextColor(StoneColor color);
    StoneColor iconColor() const { return m_iconColor; }
    void setIconColor(StoneColor color);
    // Space before the symbol and after the trailing widgets.
    void setInsets(int leading, int trailing);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The window shows as key (Qt's active window).
    bool windowIsKey() const { return isActiveWindow(); }
    // The ink the title and symbol are drawn in now.
    QColor titleInk() const;
    QColor symbolInk() const;
    // The fill behind a selected row now.
    QColor selectionFill() const;

    // Widgets at the trailing end, after a stretch.
    QHBoxLayout *trailing() const { return m_trailing; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The fill or the ink changed with the window's key state.
    void keyStateChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int symbolSide() const;
    int titleLeft() const;

    QString m_symbol;
    QString m_title;
    StoneColor m_textColor = StoneColor::text;
    StoneColor m_iconColor = StoneColor::accent;
    int m_leadingInset = 12;
    int m_trailingInset = 12;
    bool m_selected = false;
    QHBoxLayout *m_trailing;
};

// The fill of a selection while its window is not key (the platform's
// unemphasised selected-content colour).
const DynamicColor &unemphasizedSelectionColor();
// The ink on the accent fill of a selection in a key window: near white in
// the light scheme, dark in the dark one, whose accent is light.
QColor keySelectionInk(const QWidget &widget);

} // namespace quorell
