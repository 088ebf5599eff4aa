#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

// A line of the detail form that tells something about the asset: a symbol
// and a wrapping plain text, both in one colour that follows the appearance.
class AssetNoteLine final : public QWidget
{
    Q_OBJECT

public:
    AssetNoteLine(QStringView symbol, const QString &text, StoneColor ink, QWidget *parent);

    QString text() const;
    StoneColor ink() const { return m_ink; }

private:
    QLabel *m_text;
    StoneColor m_ink;
};

} // namespace quorell
