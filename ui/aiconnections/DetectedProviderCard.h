#pragma once

#include "ui/aiconnections/DetectionRow.h"

#include <optional>

namespace quorell {

struct DetectedLocalProvider;

// A model server or agent runtime that answered: its name, its address with
// what it needs or offers, "Grant Access" where its key can be read from
// its own files, and "Connect". Object name "DetectedProviderCard".
class DetectedProviderCard final : public DetectionRow
{
    Q_OBJECT

public:
    explicit DetectedProviderCard(QWidget *parent = nullptr);

    // offersGrant: the "Grant Access" button shows.
    void showCandidate(const DetectedLocalProvider &candidate, const std::optional<QString> &grantedPath,
        bool offersGrant);

Q_SIGNALS:
    void connectClicked();
    void grantAccessClicked();

private:
    QPushButton *m_grantAccess;
};

} // namespace quorell
