#pragma once

#include <QtWidgets/QLabel>

namespace quorell {

// One line of plain text, cut with "…" at the label's width; its line
// breaks read as spaces. Takes the width it is given.
class ApprovalElidedLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit ApprovalElidedLabel(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    const QString &fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    QString m_full;
};

} // namespace quorell
