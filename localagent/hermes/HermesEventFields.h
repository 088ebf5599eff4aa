#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// Private to the Hermes event normalisation: how a JSON scalar reads as
// text, and the approval fields that both the normalisation and the detail
// test look for.
namespace quorell::HermesEventNormalization {

// A number in decimal: an integer without sign padding or fraction ("42",
// also for 42.0), any other number in its shortest form ("0.5").
QString decimalText(const QJsonValue &number);
// A string as it is, a Boolean "true" or "false", a number in decimal;
// nothing for null, objects and arrays.
std::optional<QString> scalarText(const QJsonValue &value);

// Keys to search, in order, and the scalar limit of what is found.
struct ApprovalField
{
    QStringList keys;
    qsizetype limit;
};

const ApprovalField &approvalCommandField();
const ApprovalField &approvalDescriptionField();
const ApprovalField &approvalToolNameField();
const ApprovalField &approvalTitleField();

} // namespace quorell::HermesEventNormalization
