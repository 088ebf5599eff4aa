#pragma once

#include <QtWidgets/QPushButton>

class QLabel;

namespace quorell {

// A chooser's row: the whole width one flat button, its text, a flexible
// space and a check mark while chosen. Pressing it only reports the click;
// the chooser decides, and setChosen shows the outcome. Assistive
// technology reads it as a selectable button, selected while chosen.
class ChosenRowButton final : public QPushButton
{
    Q_OBJECT

public:
    // leadingSymbol: a symbol drawn before the text in the secondary ink,
    // hidden from accessibility; none when empty.
    explicit ChosenRowButton(const QString &text, const QFont &font, const QString &leadingSymbol = {},
        QWidget *parent = nullptr);

    bool isChosen() const { return isChecked(); }
    void setChosen(bool chosen);

    QSize sizeHint() const override;

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void inkSymbols();

    QString m_leadingSymbol;
    QLabel *m_leading = nullptr;
    QLabel *m_text;
    QLabel *m_checkmark;
};

} // namespace quorell
