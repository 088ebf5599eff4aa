#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;

namespace quorell {

// The code of a device-code sign-in, large, monospaced, centred and
// selectable, beside its Copy button ("Copied" once copied).
class DeviceCodeRow final : public QWidget
{
    Q_OBJECT

public:
    // namePrefix names the parts: <prefix>UserCode and <prefix>CopyCodeButton.
    DeviceCodeRow(const QString &namePrefix, QWidget *parent = nullptr);

    void setCode(const QString &code);
    // copyAccessibleName: empty keeps the button's text as its name.
    void setCopied(bool copied, const QString &copyAccessibleName = {});

Q_SIGNALS:
    void copyClicked();

private:
    QLabel *m_code;
    QPushButton *m_copy;
};

} // namespace quorell
