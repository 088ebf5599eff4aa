#include "models/tasks/CreateTaskDraft.h"

#include "base/json/Writer.h"
#include "base/text/Normalization.h"
#include "base/text/Scalars.h"

#include <QtCore/QSet>

namespace quorell {

namespace {

constexpr qsizetype createTaskDraftMaxDrafts = 20;
constexpr qsizetype createTaskDraftMaxTitleScalars = 240;
constexpr qsizetype createTaskDraftMaxNotesScalars = 10000;

} // namespace

QJsonObject CreateTaskDraft::toJson() const
{
    json::Writer w;
    w.always("title", title);
    w.whenPresent("body", body);
    return w.object();
}

std::optional<QList<CreateTaskDraft>> CreateTaskDraft::normalizedDrafts(const QList<CreateTaskDraft> &drafts)
{
    if (drafts.isEmpty() || drafts.size() > createTaskDraftMaxDrafts)
        return std::nullopt;
    QList<CreateTaskDraft> normalized;
    QSet<QString> seenTitles;
    for (const CreateTaskDraft &draft : drafts) {
        // simplified() splits on Unicode white space, line breaks included.
        const QString title = draft.title.simplified();
        if (title.isEmpty() || text::scalarCount(title) > createTaskDraftMaxTitleScalars)
            return std::nullopt;
        // Case folding is locale-independent, so the user's language never
        // changes which titles count as the same; composed and decomposed
        // accents are the same title.
        const QString key = text::boundedNormalized(title.toCaseFolded(), QString::NormalizationForm_C);
        if (seenTitles.contains(key))
            return std::nullopt;
        seenTitles.insert(key);
        std::optional<QString> body;
        if (draft.body) {
            const QString notes = draft.body->trimmed();
            if (text::scalarCount(notes) > createTaskDraftMaxNotesScalars)
                return std::nullopt;
            if (!notes.isEmpty())
                body = notes;
        }
        normalized.append(CreateTaskDraft{.id = draft.id, .title = title, .body = body});
    }
    return normalized;
}

} // namespace quorell
