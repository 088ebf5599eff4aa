#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QPlainTextEdit>

namespace quorell {

// A frameless text field on a clear background that grows a line at a time
// with its text, from one line to maximumLines, and scrolls beyond that.
// Tab moves the focus on. When it submits on Return, Return and Enter emit
// submitted() and Shift+Return starts a new line; otherwise Return does.
// Its text and placeholder inks follow the appearance.
class GrowingTextEdit final : public QPlainTextEdit
{
    Q_OBJECT

public:
    GrowingTextEdit(int maximumLines, StoneColor textInk, StoneColor placeholderInk, QWidget *parent = nullptr);

    void setSubmitsOnReturn(bool submits) { m_submitsOnReturn = submits; }

Q_SIGNALS:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitToLines();

    int m_maximumLines;
    bool m_submitsOnReturn = false;
};

} // namespace quorell
