#pragma once

#include "models/workspace/Wyrle.h"

#include <QtWidgets/QWidget>

class QAbstractButton;

namespace quorell {

// Two joined segments, "Personal" and "Shared": the kind of a new wyrle.
// Picking one says typePicked; the owner sets what is shown.
class WyrleTypePicker final : public QWidget
{
    Q_OBJECT

public:
    explicit WyrleTypePicker(QWidget *parent = nullptr);

    void setType(WyrleType type);
    QAbstractButton *segment(WyrleType type) const;

Q_SIGNALS:
    void typePicked(WyrleType type);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QAbstractButton *m_personal;
    QAbstractButton *m_shared;
};

} // namespace quorell
