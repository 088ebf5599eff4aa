#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

// A heading only a screen reader meets, for a page whose title a sighted
// person reads elsewhere (the tab bar names its page): named so, it takes
// no room, no click and no focus.
class UnseenHeading final : public QWidget
{
    Q_OBJECT

public:
    explicit UnseenHeading(const QString &name, QWidget *parent = nullptr);
};

} // namespace quorell
