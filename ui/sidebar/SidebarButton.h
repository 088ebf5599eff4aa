#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QAbstractButton>

#include <functional>
#include <optional>

class QPainter;

namespace quorell {

// A plain button of the sidebar whose child widgets draw its label: they
// take no mouse, so the whole rectangle is the hit area, and screen readers
// see one button (no children) with its accessible name, a value (read
// with the description too, as AT-SPI carries no value text), the selected
// state and extra named actions beside the press. Return and Enter
// press it as Space does; Up and Down move the focus to the button before
// or after it, as in a list. It draws only the focus ring, while the
// keyboard moved the focus to it; subclasses paint their backgrounds and
// then the ring.
class SidebarButton : public QAbstractButton
{
    Q_OBJECT

public:
    struct AccessibleAction
    {
        QString name;
        std::function<void()> run;
    };

    explicit SidebarButton(QWidget *parent = nullptr);

    QString accessibleValue() const { return m_accessibleValue; }
    void setAccessibleValue(const QString &value);
    bool isAccessibleSelected() const { return m_accessibleSelected; }
    void setAccessibleSelected(bool selected);
    const QList<AccessibleAction> &accessibleActions() const { return m_accessibleActions; }
    void setAccessibleActions(QList<AccessibleAction> actions);

protected:
    void childEvent(QChildEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // The ring of the keyboard's focus, over what the button drew (its
    // selection's fill, or the sidebar's ground).
    void paintFocusRing(QPainter &painter, qreal radius, const std::optional<QColor> &drawnOn = std::nullopt) const;

private:
    QString m_accessibleValue;
    bool m_accessibleSelected = false;
    QList<AccessibleAction> m_accessibleActions;
};

} // namespace quorell
