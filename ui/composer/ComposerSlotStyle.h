#pragma once

#include <QtCore/QSize>
#include <QtWidgets/QAbstractButton>

namespace quorell {

// The look of the composer's send slot: a filled rounded square at least
// `side` wide and high around the label, inside a click target at least
// `target` wide and high.
struct ComposerSlotStyle
{
    qreal side = 30;
    qreal target = 30;
    qreal radius = 6;

    // The square grows with a larger label; the target never shrinks below
    // its minimum.
    QSizeF squareSize(QSizeF label) const;
    QSizeF targetSize(QSizeF label) const;
    // 0.85 while pressed, times 0.4 while disabled.
    static qreal opacity(bool pressed, bool enabled);
};

// A button in the slot style whose label is a symbol or a text, drawn in the
// filled button's text colour. Clicks anywhere in its target count; a click
// leaves keyboard focus where it was (the editor), Tab still reaches it.
class ComposerSlotButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ComposerSlotButton(ComposerSlotStyle style, QWidget *parent = nullptr);

    // A symbol as tall as the font's ascent.
    void setSymbolFace(const QString &symbol, const QFont &font);
    // The text with padding either side; drawn as written (no mnemonic).
    void setTextFace(const QString &text, const QFont &font, int horizontalPadding);

    QString symbol() const { return m_symbol; }
    QString label() const { return m_label; }
    const ComposerSlotStyle &style() const { return m_style; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The filled square, centred in the button.
    QRectF squareRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QSizeF labelSize() const;

    ComposerSlotStyle m_style;
    QString m_symbol;
    QString m_label;
    int m_padding = 0;
};

} // namespace quorell
