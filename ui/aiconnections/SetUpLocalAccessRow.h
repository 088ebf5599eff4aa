#pragma once

#include "ui/aiconnections/DetectionRow.h"

#include <optional>

namespace quorell {

// Something detection could not read or reach, with the button that lets
// the user grant its folder: "Set Up Access", or "Change Folder" once a
// folder is granted. Object name "SetUpLocalAccessRow".
class SetUpLocalAccessRow final : public DetectionRow
{
    Q_OBJECT

public:
    // grantedSubtitle: "%@" stands for the granted path.
    SetUpLocalAccessRow(const QString &label, QString notFoundSubtitle, QString grantedSubtitle,
        QWidget *parent = nullptr);

    void showGrantedPath(const std::optional<QString> &grantedPath);

Q_SIGNALS:
    void setUpClicked();

private:
    const QString m_notFoundSubtitle;
    const QString m_grantedSubtitle;
    QPushButton *m_setUp;
};

} // namespace quorell
