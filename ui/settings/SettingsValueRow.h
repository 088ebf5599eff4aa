#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

// A labelled value in a settings section: the label leading, the value
// trailing in the secondary ink, both plain text.
class SettingsValueRow final : public QWidget
{
    Q_OBJECT

public:
    // The value's label is named objectName + "Value".
    SettingsValueRow(const QString &label, const QString &objectName, QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const;

private:
    QLabel *m_value;
};

// A fixed label and value in the row's own ink, both plain text: for
// sections that rebuild their rows rather than update them.
QWidget *settingsTextRow(const QString &label, const QString &value, QWidget *parent);

// Gives label the stone colour ink, in the appearance shown now and after.
void inkSettingsLabel(QLabel &label, StoneColor ink);

} // namespace quorell
