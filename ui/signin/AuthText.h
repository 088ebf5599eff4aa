#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QLabel>

namespace quorell {

// Plain text of the sign-in screens in one stone colour, resolved again
// whenever the appearance changes.
class AuthText final : public QLabel
{
    Q_OBJECT

public:
    AuthText(const QString &text, const QFont &font, StoneColor ink, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyInk();

    StoneColor m_ink;
};

// A symbol ("envelope") or logo ("app_github") of the sign-in screens drawn
// in one stone colour at every paint, so it follows the appearance.
class AuthSymbol final : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { symbol, logo };

    AuthSymbol(Kind kind, const QString &name, StoneColor ink, QWidget *parent = nullptr);

    QString name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    QString m_name;
    StoneColor m_ink;
};

} // namespace quorell
