#pragma once

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

// One labelled fact of an asset: the label on the leading side, the value
// on the trailing side, wrapping right-aligned under itself.
class AssetDetailRow final : public QWidget
{
    Q_OBJECT

public:
    AssetDetailRow(const QString &label, const QString &value, bool isMonospaced = false, QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString label() const;
    QString value() const;

private:
    QLabel *m_label;
    QLabel *m_value;
};

} // namespace quorell
