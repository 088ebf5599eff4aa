#pragma once

#include <QtWidgets/QAccessibleWidget>

#include <functional>

namespace quorell {

// One static-text element for a view that computes its text each time it is
// drawn: its name is asked for anew, so it reads what the view would draw now.
class DrawnTextAccessible final : public QAccessibleWidget
{
public:
    DrawnTextAccessible(QWidget *widget, std::function<QString()> name);

    QString text(QAccessible::Text kind) const override;

private:
    std::function<QString()> m_name;
};

} // namespace quorell
