#pragma once

#include "models/assets/AssetAvailability.h"

#include <QtWidgets/QWidget>

namespace quorell {

// A capsule with the asset's status word, in its tone's colour; the compact
// form looks the same.
class AssetStatusBadge final : public QWidget
{
    Q_OBJECT

public:
    AssetStatusBadge(const AssetDisplayState &state, bool isCompact, QWidget *parent = nullptr);

    void setState(const AssetDisplayState &state);
    const AssetDisplayState &state() const { return m_state; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AssetDisplayState m_state;
};

} // namespace quorell
