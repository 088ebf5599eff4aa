#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QWidget>

namespace quorell {

// The status symbol, 16 points semibold, centred on a 28 × 28 circle in the
// surface colour, ringed inside in the status colour at 0.28.
class SystemStatusIcon final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 28;

    explicit SystemStatusIcon(QWidget *parent = nullptr);
    void setSymbol(const QString &symbol, StoneColor ink);
    const QString &symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    StoneColor m_ink{StoneColor::accent};
};

// The badge word in the caption font and the status colour, on a capsule in
// the surface colour outlined inside in the status colour at 0.24.
class SystemStatusBadge final : public QWidget
{
    Q_OBJECT

public:
    explicit SystemStatusBadge(QWidget *parent = nullptr);
    void setWord(const QString &word, StoneColor ink);
    const QString &word() const { return m_word; }
    StoneColor ink() const { return m_ink; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_word;
    StoneColor m_ink{StoneColor::accent};
};

} // namespace quorell
