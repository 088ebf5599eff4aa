#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QLabel>

namespace quorell {

// A symbol drawn at a fixed side in one stone colour, following the
// appearance; hidden from assistive technology, since the text beside it
// says the same.
class OnboardingSymbol final : public QLabel
{
    Q_OBJECT

public:
    OnboardingSymbol(QString name, StoneColor ink, int side, QWidget *parent = nullptr);

    const QString &symbol() const { return m_name; }
    StoneColor ink() const { return m_ink; }
    // Shows another symbol in another ink.
    void setSymbol(QString name, StoneColor ink);

private:
    void redraw();

    QString m_name;
    StoneColor m_ink;
    int m_side;
};

} // namespace quorell
