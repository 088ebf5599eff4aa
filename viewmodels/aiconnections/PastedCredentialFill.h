#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace quorell {

class ProviderKeyFormViewModel;

// The paste box of the add form: a block of text a cloud console or a
// credentials file gave the person, read on this computer into the form's
// fields. Nothing is sent. Main thread only.
namespace pastedcredentials {

// The Azure endpoint domains an address must end in to be taken for the
// resource's endpoint, in the order the pattern tries them.
inline constexpr const char *azureEndpointDomains[] = {"openai.azure.com", "cognitiveservices.azure.com",
    "services.ai.azure.com"};

// Whether the form offers the box for this provider (compared lower-cased).
bool offered(QStringView provider);

// The most text a paste is read from (UTF-16 units); a longer one fills
// nothing.
inline constexpr qsizetype maximumPastedCharacters = 128 * 1024;

// How a parse went: filled, or the sentence that says why nothing was.
struct Outcome
{
    bool filled = false;
    std::optional<QString> message{};
};

// Reads text for the form's provider and, when it names every credential the
// provider needs, writes them into form and forgets the probe's warning. A
// partial find writes nothing. An Azure endpoint is taken by its parsed
// host. A provider without a box gets neither; a text longer than
// maximumPastedCharacters is refused unread.
Outcome fill(ProviderKeyFormViewModel &form, const QString &text);

} // namespace pastedcredentials

} // namespace quorell
