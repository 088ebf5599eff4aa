#pragma once

#include "models/workspace/IconTint.h"

#include <QtWidgets/QAbstractButton>

namespace quorell {

// One tint of an icon picker: a rounded square of the tint's fill with a
// hairline border, a check mark in the tint's ink when chosen. Checked means
// chosen; screen readers hear the tint's display name.
class TintSwatch final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int hitArea = 32;

    TintSwatch(IconTint tint, QWidget *parent = nullptr);

    IconTint tint() const { return m_tint; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IconTint m_tint;
};

} // namespace quorell
