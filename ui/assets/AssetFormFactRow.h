#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

namespace quorell {

// One labelled fact of the detail form: the label leading, the value
// trailing, as plain text or, when it can be pressed, as a borderless
// button. Identifiers are set in the monospaced face.
class AssetFormFactRow final : public QWidget
{
    Q_OBJECT

public:
    struct Value
    {
        QString text{};
        bool isMonospaced{false};
        // None: plain text.
        std::function<void()> onPress{};
        // What assistive technology reads for the row; empty: the label, ": " and the text.
        QString accessibleName{};
    };

    AssetFormFactRow(const QString &label, Value value, QWidget *parent);

    QString label() const;
    QString value() const;
    // The value's button; none for plain text.
    QAbstractButton *button() const { return m_button; }

private:
    QLabel *m_label;
    QLabel *m_valueText = nullptr;
    QAbstractButton *m_button = nullptr;
};

} // namespace quorell
