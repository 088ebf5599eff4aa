#include "ui/assets/AssetSectionLabel.h"

namespace quorell {

AssetSectionLabel::AssetSectionLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("AssetSectionLabel"));
    setTextFormat(Qt::PlainText);
    setText(text.toUpper());
}

} // namespace quorell
