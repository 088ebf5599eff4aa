#pragma once

#include "viewmodels/assets/AssetDetailViewModel.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace quorell {

struct AssetDetailContext;

// Runs refresh now and again on each change of one of the detail's fields or
// of the pane's inputs, for as long as whole lives and the pane does.
void followAssetDetailList(QWidget &whole, const AssetDetailContext &context,
    const QList<AssetDetailViewModel::Field> &fields, const std::function<void()> &refresh);

// The body the asset detail's loaded lists share: the model's error line with
// its "Try Again", then the rows, with hairlines between them in the form.
// The owner hands it new rows whenever its list changes.
class AssetDetailListContent final : public QWidget
{
    Q_OBJECT

public:
    struct Look
    {
        // The error line in the footnote font, else the body's.
        bool footnoteError = false;
        // "Try Again" as a borderless control, else a push button.
        bool borderlessRetry = false;
        bool hairlines = false;
    };

    AssetDetailListContent(Look look, std::function<void()> onRetry, QWidget *parent = nullptr);

    void setError(const std::optional<QString> &message);
    // Takes the rows over, in place of the ones before.
    void setRows(const QList<QWidget *> &rows);
    QAbstractButton *retryButton() const { return m_retry; }

private:
    Look m_look;
    QWidget *m_errorLine;
    QLabel *m_error;
    QAbstractButton *m_retry;
    QVBoxLayout *m_rows;
};

} // namespace quorell
