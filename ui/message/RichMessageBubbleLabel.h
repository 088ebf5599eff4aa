#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QLabel>

namespace quorell {

// Plain text in a stone colour that follows the appearance, wrapped only
// when its room is narrower than the text: it asks for its one-line width,
// where a wrapping QLabel asks for a guess.
class RichMessageBubbleLabel final : public QLabel
{
    Q_OBJECT

public:
    RichMessageBubbleLabel(const QFont &font, StoneColor ink, QWidget *parent = nullptr);

    QSize sizeHint() const override;
};

} // namespace quorell
