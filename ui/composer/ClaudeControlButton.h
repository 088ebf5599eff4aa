#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>

class QMenu;

namespace quorell {

// A plain button of the Claude controls whose one child draws its label:
// the child takes no mouse, so the whole rectangle answers clicks, and
// screen readers see one element with its name, value and hint (the
// accessible description). With a menu, a click pops the menu up under the
// button; the button draws nothing but its focus ring, while the keyboard
// moved the focus to it.
class ClaudeControlButton final : public QAbstractButton
{
    Q_OBJECT

public:
    // Takes the label over as a child.
    explicit ClaudeControlButton(QWidget *label, QWidget *parent = nullptr);

    QMenu *menu() const;
    // The button does not own the menu.
    void setMenu(QMenu *menu);
    QString accessibleValue() const { return m_accessibleValue; }
    void setAccessibleValue(const QString &value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void popUpMenu();

    QWidget *m_label;
    QPointer<QMenu> m_menu;
    QString m_accessibleValue;
    bool m_keyboardFocus = false;
};

} // namespace quorell
