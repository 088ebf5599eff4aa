#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

// One line of the Claude thread sheet: the title in the primary ink, at
// least 12 apart from the value on the trailing side (tertiary ink, or
// semibold in the error colour while hot), and for a menu row the
// up-and-down chevron after it. The value is cut at its end when the line
// is narrow; the title keeps its room first.
class ClaudeSheetLine final : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { menu, reading };

    explicit ClaudeSheetLine(Kind kind, QWidget *parent = nullptr);

    void setLine(const QString &title, const QString &value, bool isHot);
    const QString &title() const { return m_title; }
    const QString &value() const { return m_value; }
    bool isHot() const { return m_isHot; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont valueFont() const;
    int chevronWidth() const;

    Kind m_kind;
    QString m_title;
    QString m_value;
    bool m_isHot = false;
};

} // namespace quorell
