#pragma once

#include <QtWidgets/QAbstractButton>

#include <functional>
#include <optional>

namespace quorell {

// A complete button: an optional symbol and a one-line title, padded 16 by
// 12, on a flat background by style, clipped to radius 12. It always takes
// its natural width, so the title is never squeezed or cut. No pressed or
// disabled look of its own beyond the platform's disabled text.
class GradientButton final : public QAbstractButton
{
    Q_OBJECT

public:
    enum class ButtonStyle { primary, secondary, ghost };

    GradientButton(const QString &title, std::optional<QString> icon, std::function<void()> action, ButtonStyle style,
        QWidget *parent = nullptr);

    ButtonStyle style() const { return m_style; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int iconSide() const;

    std::optional<QString> m_icon;
    ButtonStyle m_style;
};

} // namespace quorell
