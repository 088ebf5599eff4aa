#pragma once

#include "models/connectedapps/AppMetadata.h"
#include "ui/design/StonePalette.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

// An app's logo, name and quiet line (in the error colour when broken),
// read by assistive tools as one element.
class ConnectedAppLabel final : public QWidget
{
    Q_OBJECT

public:
    ConnectedAppLabel(const AppMetadata &app, QWidget *parent = nullptr);

    void setQuietLine(const QString &quietLine, bool broken);
    QString quietLine() const;
    bool isBroken() const { return m_broken; }

private:
    void inkQuietLine(ColorScheme scheme);

    QString m_name;
    QLabel *m_quietLine;
    bool m_broken = false;
};

} // namespace quorell
