#pragma once

#include <QtWidgets/QWidget>

class QDialog;
class QPushButton;
class QVBoxLayout;

namespace quorell {

// The frame of every proposal sheet: a title bar, the host's form in a
// scrolling column, and a footer with Cancel and one confirm button. Cancel
// (or Escape) closes the dialog the frame stands in and nothing else;
// confirming (or Return) only tells the host, which decides whether the
// sheet closes. Its size is fixed.
class ProposalFormSheet final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize fixedSize{520, 560};

    // A sheet's own size where the window of parent has room; a narrower
    // window (the narrow layout) narrows it to fit rather than cutting its
    // right edge.
    static QSize sizeWithin(QSize wanted, const QWidget *parent);

    // Makes this form the whole of sheet: window-modal, at the form's size
    // within the sheet's parent window.
    void fill(QDialog &sheet);

    // The title is shown as given, on one line, cut short when too long.
    ProposalFormSheet(const QString &title, const QString &confirmTitle, QWidget *parent = nullptr);

    // The form's column: the host's views, 16 apart, aligned to the leading edge.
    QVBoxLayout &content() const { return *m_content; }
    void setCanConfirm(bool canConfirm);

Q_SIGNALS:
    void confirmed();

private:
    QVBoxLayout *m_content;
    QPushButton *m_confirm;
};

} // namespace quorell
