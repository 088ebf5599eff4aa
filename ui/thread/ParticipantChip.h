#pragma once

#include <QtWidgets/QWidget>

#include <QtCore/QStringView>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace quorell {

enum class StoneColor;
enum class TextStyle;

// A capsule in the surface colour, padded 12 by 4, holding a row of items 4
// apart and centred vertically: the shape both participant chip rows use.
class ParticipantChip final : public QWidget
{
    Q_OBJECT

public:
    explicit ParticipantChip(QWidget *parent = nullptr);

    // Takes the item over as a child, at the end of the row.
    void addItem(QWidget *item);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_row;
};

// A one-line plain-text label in the caption font and the given colour,
// which follows the appearance.
QLabel *captionLabel(const QString &text, StoneColor ink, QWidget *parent = nullptr);
// The side of a symbol set in the text style: its letters' pixel size in
// the context's typography.
int symbolSide(const QWidget *context, TextStyle style);
// A label showing the symbol at the size of the text style's letters, in the
// given colour, which follows the appearance.
QLabel *symbolLabel(QStringView symbol, TextStyle style, StoneColor ink, QWidget *parent = nullptr);
// The same at a side in pixels.
QLabel *symbolLabel(QStringView symbol, int side, StoneColor ink, QWidget *parent = nullptr);

// A button in the plain style (no frame, no fill) showing only the symbol at
// the given side in the given colour, which follows the appearance; label is
// its accessible name.
QToolButton *plainSymbolButton(QStringView symbol, int side, StoneColor ink, const QString &label,
    QWidget *parent = nullptr);

} // namespace quorell
