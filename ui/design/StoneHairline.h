#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

// The colour-scheme contrast the person asked for. Qt cannot read it, so the
// owner passes it in.
enum class ColorContrast { standard, increased };

// A full-width one-pixel rule under toolbars and header bars and between
// sections: the hairline colour, the border colour under increased contrast.
// Hidden from accessibility.
class StoneHairline final : public QWidget
{
    Q_OBJECT

public:
    explicit StoneHairline(QWidget *parent = nullptr);

    ColorContrast contrast() const { return m_contrast; }
    void setContrast(ColorContrast contrast);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ColorContrast m_contrast = ColorContrast::standard;
};

} // namespace quorell
