#pragma once

#include <QtCore/QString>

namespace quorell {

struct ProviderAccount;

// How a connection that is not on the person's own machines reads: its
// status label and the tone of its dot. Pure functions.
namespace ProviderAccountStatusText {

// error: needs attention; faint: healthy or pending; neutral: anything else.
enum class Tone { error, faint, neutral };

// "Needs Key" while the key must be entered again; otherwise the status with
// each word capitalised.
QString statusLabel(const ProviderAccount &account);
// The status compared exactly, as the backend words it; a refused key's
// ("invalid", in any case and spacing) is an error too.
Tone dotTone(const ProviderAccount &account);

} // namespace ProviderAccountStatusText

} // namespace quorell
