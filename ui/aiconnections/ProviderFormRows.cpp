/*
 * Small builders for the rows of the provider form, each handing back the widget its caller goes
 * on to read or update. Fields, pickers and toggles are made once, and the two setters then bring
 * values from a model into them. Neither setter disturbs a control needlessly: one blocks signals,
 * the other skips text already shown.
 */
#include "ui/aiconnections/ProviderFormRows.h"

#include "ui/design/FormTextField.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace quorell {

FormTextField *providerFormField(const QString &label, const QString &prompt, ProviderFormFieldKind kind,
    QWidget *parent)
{
    auto *field = new FormTextField(label, prompt, FormTextField::Axis::horizontal, parent);
    // A text field keeps the editor's own input hints; identifiers and addresses drop
    // capitalisation and prediction, since a changed letter would alter the value.
    if (kind != ProviderFormFieldKind::text) {
        Qt::InputMethodHints hints = Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
        if (kind == ProviderFormFieldKind::address)
            hints |= Qt::ImhUrlCharactersOnly;
        field->editor()->setInputMethodHints(hints);
    }
    return field;
}

QComboBox *providerFormPicker(const QString &label, const QList<std::pair<QString, QString>> &options, QWidget *&row,
    QWidget *parent)
{
    row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    QLabel *caption = screenLabel(label, appBody(parent), StoneColor::text, Qt::AlignLeft | Qt::AlignVCenter, row);
    caption->setWordWrap(false);
    line->addWidget(caption);
    line->addStretch(1);
    auto *picker = new QComboBox(row);
    picker->setAccessibleName(label);
    for (const auto &[title, value] : options)
        picker->addItem(title, value);
    caption->setBuddy(picker);
    line->addWidget(picker);
    return picker;
}

void selectProviderFormOption(QComboBox &picker, const QString &value)
{
    // With signals blocked, a selection made from code doesn't reach the handlers that react to a
    // person's choice.
    const QSignalBlocker blocker(picker);
    // findData gives -1 for a value that is no option, and index -1 leaves the picker with nothing
    // selected.
    picker.setCurrentIndex(picker.findData(value));
}

QCheckBox *providerFormToggle(const QString &label, QWidget *parent)
{
    auto *toggle = new QCheckBox(label, parent);
    toggle->setAccessibleName(label);
    // Only the box and its label take a click, so the toggle is no wider.
    toggle->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return toggle;
}

QWidget *providerFormValueRow(const QString &label, QWidget *value, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(label, row);
    title->setTextFormat(Qt::PlainText);
    line->addWidget(title);
    line->addStretch(1);
    value->setParent(row);
    line->addWidget(value);
    return row;
}

void syncProviderFormField(FormTextField &field, const QString &text)
{
    // Setting equal text again would reset the editing position, for instance while the model
    // echoes each typed letter.
    if (field.text() != text)
        field.setText(text);
}

} // namespace quorell
