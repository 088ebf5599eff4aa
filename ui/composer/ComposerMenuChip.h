#pragma once

#include <QtWidgets/QAbstractButton>

class QMenu;

namespace quorell {

// A borderless button whose face is a widget of the caller's and whose click
// opens its menu under it, without a menu indicator; as high as its face
// wants and as wide as it is given.
class ComposerMenuChip : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ComposerMenuChip(QWidget *face, QWidget *parent = nullptr);

    QMenu *menu() const { return m_menu; }
    QWidget *face() const { return m_face; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QWidget *m_face;
    QMenu *m_menu;
};

// Empties a menu that is rebuilt in place: its items are removed at once and
// deleted later, since this may run inside one of their own triggers.
void clearMenuLater(QMenu &menu);

} // namespace quorell
