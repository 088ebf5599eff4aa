#pragma once

#include <QtWidgets/QWidget>

class QHBoxLayout;
class QLabel;

namespace quorell {

class StoneHairline;
enum class ColorContrast;

// Where a toolbar item sits: the navigation items at the leading end, the
// principal one in the centre, actions at the trailing end in the order they
// are added.
enum class ToolbarPlacement { navigation, principal, cancellationAction, confirmationAction, primaryAction };

// The window-toolbar chrome that screens put at the top of their content:
// a bar in the selection colour holding the toolbar items, with a hairline
// directly under it.
class ToolbarChrome final : public QWidget
{
    Q_OBJECT

public:
    explicit ToolbarChrome(QWidget *parent = nullptr);

    // Takes the item over as a child.
    void addItem(QWidget *item, ToolbarPlacement placement);
    // The principal item as the bar's title: plain text in the headline font.
    QLabel *addTitle(const QString &title);
    void setContrast(ColorContrast contrast);

    StoneHairline *hairline() const { return m_hairline; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_leading;
    QHBoxLayout *m_principal;
    QHBoxLayout *m_trailing;
    StoneHairline *m_hairline;
};

} // namespace quorell
