#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

namespace quorell {

// A queued voice message whose recording is being transcribed before it goes
// on as text. Compared field by field.
struct VoiceDispatch
{
    // Fresh for each dispatch; its key among the dispatches in flight.
    QUuid id{};
    QString threadId{};
    // The user on whose behalf the transcription is asked for.
    QString firebaseUserID{};
    // Set when the thread's queue was cancelled meanwhile: the transcript then
    // goes back to the composer instead of being sent.
    bool isSuperseded{false};

    bool operator==(const VoiceDispatch &) const = default;
};

} // namespace quorell
