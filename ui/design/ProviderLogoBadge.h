#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QWidget>

class QPainter;
class QRectF;

namespace quorell {

// Paints an AI provider's logo fitted in the square; "provider_openai_compatible"
// is the "server.rack" symbol and no logo at all the "key.fill" symbol, both
// in tertiary text at 0.6 of the side.
void paintProviderLogo(QPainter &painter, const QRectF &square, const QString &assetName, ColorScheme scheme);

// The logo as a view, exactly size by size, hidden from accessibility.
class ProviderLogoBadge final : public QWidget
{
    Q_OBJECT

public:
    ProviderLogoBadge(const QString &assetName, int size, QWidget *parent = nullptr);

    // The logo of a provider slug, compared lower-cased; "" when it has none.
    static QString assetName(const QString &provider);
    // How much a logo is enlarged beside the others so that all look alike
    // in size; 1 for every logo not listed.
    static qreal scale(const QString &assetName);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_assetName;
};

} // namespace quorell
