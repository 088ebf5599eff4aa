#pragma once

#include <QtWidgets/QAbstractButton>

namespace quorell {

// A button drawn as an underlined text link in the tertiary text colour,
// dimmed while pressed. The whole label's rectangle is clickable, gaps
// between letters included; the font is the surroundings' unless set.
class TextLinkButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TextLinkButton(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorell
