#pragma once

#include "models/assets/Asset.h"

#include <QtWidgets/QDialog>

#include <functional>
#include <optional>

class QPushButton;

namespace quorell {

class FormTextField;

// The sheet that turns one instruction into a reference to an asset for an
// agent outside the app. Copy hands the text to onCopy once and closes;
// Cancel and every other way out hand nothing. The sheet never touches the
// clipboard itself. Window-modal.
class AssetAgentReferenceSheet final : public QDialog
{
    Q_OBJECT

public:
    using OnCopy = std::function<void(const QString &reference)>;

    AssetAgentReferenceSheet(Asset asset, QString wyrleId, std::optional<QString> wyrleName, OnCopy onCopy,
        QWidget *parent = nullptr);

private:
    void copy();

    const Asset m_asset;
    const QString m_wyrleId;
    const std::optional<QString> m_wyrleName;
    OnCopy m_onCopy;
    FormTextField *m_instruction;
    QPushButton *m_copy;
};

} // namespace quorell
