#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

namespace quorell {

class WorkspaceStore;
struct KeyQuestion;
struct Thread;
struct Wyrle;

// Where a key question comes from, as the cards show it.
struct KeyQuestionPlace
{
    QString threadTitle{};
    QString wyrleName{};

    friend bool operator==(const KeyQuestionPlace &, const KeyQuestionPlace &) = default;
};

// The wyrle's name ("a wyrle" when unknown) and the title of the first thread
// with the question's id among the recent threads, then each wyrle's cached
// threads in wyrle order; the key's fallback title when that thread has no
// title or no thread matches.
KeyQuestionPlace keyQuestionPlaceLabels(const KeyQuestion &question, const WorkspaceStore &store);
KeyQuestionPlace keyQuestionPlaceLabels(const KeyQuestion &question, const QList<Wyrle> &wyrles,
    const QList<Thread> &recentThreads, const QMap<QString, QList<Thread>> &threadsByWyrleId);

} // namespace quorell
