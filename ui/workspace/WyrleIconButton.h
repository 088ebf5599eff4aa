#pragma once

#include "models/workspace/IconTint.h"

#include <QtWidgets/QAbstractButton>

namespace quorell {

// The icon of a wyrle being made, as a button: its symbol disc, 64 across,
// over the caption "Change". Screen readers hear "Change icon" and the
// symbol on its tint.
class WyrleIconButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int discSide = 64;

    explicit WyrleIconButton(QWidget *parent = nullptr);

    void setIcon(const QString &symbol, IconTint tint);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_symbol;
    IconTint m_tint = IconTint::warm;
};

} // namespace quorell
