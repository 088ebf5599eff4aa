#pragma once

#include "models/timeline/ApprovalRecordViewModel.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

// One quiet timeline line recording how an approval was answered: "You
// approved <subject> · on <device>", or that it was declined automatically.
// Read by screen readers as one element. No state of its own.
class ApprovalRecordLine final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumRowWidth = 640;

    explicit ApprovalRecordLine(ApprovalRecordViewModel viewModel, QWidget *parent = nullptr);

    const ApprovalRecordViewModel &viewModel() const { return m_viewModel; }

    // The shown text as markup: the subject in bold, every data text escaped.
    static QString shownMarkup(const ApprovalRecordViewModel &viewModel);
    // The same words without markup, ": " after the verb and ", on " before the device.
    static QString accessibilityText(const ApprovalRecordViewModel &viewModel);
    static QString symbolName(const ApprovalRecordViewModel &viewModel);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    ApprovalRecordViewModel m_viewModel;
    QLabel *m_symbol;
    QLabel *m_text;
};

} // namespace quorell
