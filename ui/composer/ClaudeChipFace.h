#pragma once

#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <optional>

namespace quorell {

// The face of every Claude chip: an optional leading symbol, the value on
// one line (cut at its end when the chip is narrowed) and a chevron, 4
// apart and centred, at least `height` tall. Tertiary ink, or semibold in
// the error colour while hot; the chevron stays secondary. Draws only: the
// button around it takes the clicks and speaks for it.
class ClaudeChipFace final : public QWidget
{
    Q_OBJECT

public:
    ClaudeChipFace(int height, const QFont &font, QWidget *parent = nullptr);

    void setFace(const QString &value, const std::optional<QString> &symbol, bool isHot);
    const QString &value() const { return m_value; }
    const std::optional<QString> &symbol() const { return m_symbol; }
    bool isHot() const { return m_isHot; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;
    int textWidth() const;
    int symbolSide() const;
    int chevronSide() const;
    // Symbol, gaps and chevron: everything but the text.
    int fixedWidth() const;

    int m_height;
    QFont m_font;
    QString m_value;
    std::optional<QString> m_symbol;
    bool m_isHot = false;
};

} // namespace quorell
