#pragma once

#include "ui/design/StonePalette.h"

#include <QtCore/QMargins>
#include <QtWidgets/QAbstractButton>

#include <optional>

namespace quorell {

// How a PlainTextButton draws its label.
struct PlainTextButtonLook
{
    StoneColor ink = StoneColor::text;
    // A symbol beside the text, none when empty, at symbolSide pixels.
    QString symbol{};
    int symbolSide = 0;
    bool symbolTrailing = false;
    int spacing = 4;
    // A rounded rectangle behind the label (which is then centred); none
    // leaves the label alone, leading-aligned.
    std::optional<StoneColor> fill{};
    qreal cornerRadius = 0;
    QMargins padding{};
    // Whether the text takes the lines its width leaves, as a title does,
    // rather than one line cut with an ellipsis.
    bool wraps = false;
};

// A button in the plain style: its text (and symbol) in one ink, with no
// underline, dimmed while pressed or disabled; the whole rectangle takes
// clicks. The font is the surroundings' unless set. As on any button, "&&"
// in the text shows one ampersand (a lone "&" marks a mnemonic).
class PlainTextButton final : public QAbstractButton
{
    Q_OBJECT

public:
    PlainTextButton(const QString &text, PlainTextButtonLook look, QWidget *parent = nullptr);

    const PlainTextButtonLook &look() const { return m_look; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_look.wraps; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int labelWidth() const;
    // The text as drawn: without mnemonic marks.
    QString shownText() const;

    PlainTextButtonLook m_look;
};

} // namespace quorell
