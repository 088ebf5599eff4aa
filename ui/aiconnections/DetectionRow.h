#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace quorell {

// One row of what detection found or offers to set up: a symbol, a title
// with a subtitle under it ("DetectionRowTitle", "DetectionRowSubtitle"),
// and bordered buttons at the trailing edge.
class DetectionRow : public QWidget
{
    Q_OBJECT

public:
    explicit DetectionRow(QWidget *parent = nullptr);

    void setSymbol(const QString &symbol, StoneColor ink);
    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    // A bordered button after the others.
    QPushButton *addButton(const QString &text, const QString &objectName);

private:
    void paintSymbol();

    QLabel *m_symbol;
    QLabel *m_title;
    QLabel *m_subtitle;
    QHBoxLayout *m_buttons;
    QString m_symbolName{};
    StoneColor m_symbolInk = StoneColor::textTertiary;
};

} // namespace quorell
