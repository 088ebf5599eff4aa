#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;

namespace quorell {

class FormTextField;

// The rows the provider form and its configuration sections are made of.

// A one-line field; an address field takes URL characters and no
// corrections.
enum class ProviderFormFieldKind { text, address, identifier };
FormTextField *providerFormField(const QString &label, const QString &prompt, ProviderFormFieldKind kind,
    QWidget *parent);

// A labelled picker; each option's value is its item data.
QComboBox *providerFormPicker(const QString &label, const QList<std::pair<QString, QString>> &options, QWidget *&row,
    QWidget *parent);
// Selects the option of value without telling anyone; none when unknown.
void selectProviderFormOption(QComboBox &picker, const QString &value);

QCheckBox *providerFormToggle(const QString &label, QWidget *parent);

// A label and, at the row's end, its value, which the row adopts.
QWidget *providerFormValueRow(const QString &label, QWidget *value, QWidget *parent);

// Sets the field's text unless it shows it already, keeping the caret.
void syncProviderFormField(FormTextField &field, const QString &text);

} // namespace quorell
