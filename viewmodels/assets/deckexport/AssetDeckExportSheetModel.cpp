/*
 * Holds the export sheet's state and moves it through load, render and save. Appearing starts the
 * load, which reports through setPhase; startExport then renders the ready deck into
 * m_exportDocument, which saveTo writes and cancelSave drops. A failed render and both outcomes of
 * a write end in finishSave, which clears the document and finishes the analytics attempt.
 */
#include "viewmodels/assets/deckexport/AssetDeckExportSheetModel.h"

#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"

namespace quorell {

const QString AssetDeckExportSheetModel::openingText = QStringLiteral("Opening the deck\u2026");
const QString AssetDeckExportSheetModel::loadFailedText =
    QStringLiteral("Couldn't open the deck. Check your connection and try again.");
const QString AssetDeckExportSheetModel::saveFailedText =
    QStringLiteral("Couldn't save the file. Try again, or choose another folder.");

AssetDeckExportSheetModel::AssetDeckExportSheetModel(AssetDeckExportRequest request, Dependencies dependencies,
    QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_deps(std::move(dependencies))
{
}

AssetDeckExportSheetModel::~AssetDeckExportSheetModel()
{
    // The model can be destroyed without a disappear, so the load is told to stop here as well.
    if (m_load)
        m_load->cancel();
}

bool AssetDeckExportSheetModel::canExport() const
{
    // A document in hand doubles as the sign that the save panel is up, so a second export waits
    // until it is saved or dropped.
    return std::holds_alternative<Ready>(m_phase) && !m_exportDocument;
}

QString AssetDeckExportSheetModel::slideCountText() const
{
    const auto *ready = std::get_if<Ready>(&m_phase);
    if (!ready)
        return {};
    const qsizetype count = ready->deck.slides.size();
    if (count == 1)
        return QStringLiteral("1 slide");
    return QString::number(count) + QStringLiteral(" slides");
}

QString AssetDeckExportSheetModel::defaultFileName() const
{
    return suggestedFileName(m_format, m_request.asset.title);
}

// With no task yet, a load starts. While one runs, or once the phase is ready or failed, this
// returns, so showing a failed sheet again doesn't retry. A cancelled task with the phase still
// loading is replaced.
void AssetDeckExportSheetModel::appear()
{
    // Shown again after a hide stopped its load, the sheet opens the deck anew.
    if (m_load && !(m_load->isCancelled() && std::holds_alternative<Loading>(m_phase)))
        return;
    m_load = startTaskNow([this](CancellationToken token) { return load(std::move(token)); });
}

void AssetDeckExportSheetModel::disappear()
{
    // The cancelled handle stays in m_load, since appear reads it to tell that a restart is due.
    if (m_load)
        m_load->cancel();
}

void AssetDeckExportSheetModel::chooseFormat(DeckExportFormat format)
{
    m_notifier.assign(m_format, format, Field::format);
}

void AssetDeckExportSheetModel::chooseTemplate(DeckHTMLTemplate style)
{
    m_notifier.assign(m_template, style, Field::htmlTemplate);
}

void AssetDeckExportSheetModel::setPhase(Phase phase)
{
    if (!m_notifier.assign(m_phase, std::move(phase), Field::phase))
        return;
    // Read back from m_phase, because the parameter has been moved from.
    if (const auto *failed = std::get_if<Failed>(&m_phase))
        m_deps.announcer.announce(failed->message);
}

void AssetDeckExportSheetModel::startExport()
{
    const auto *ready = std::get_if<Ready>(&m_phase);
    if (!ready || m_exportDocument)
        return;
    // Cleared before each attempt, so that the same failure text counts as a change next time and
    // is announced again.
    m_notifier.assign(m_writeError, std::nullopt, Field::writeError);
    std::optional<QByteArray> data =
        m_deps.render(m_format, m_template, ready->deck, m_request.asset.title, ready->images);
    if (!data) {
        finishSave(std::make_exception_ptr(DeckExportRenderError()));
        return;
    }
    m_notifier.assign(m_exportDocument, DeckExportDocument{.data = std::move(*data)}, Field::exportDocument);
}

void AssetDeckExportSheetModel::saveTo(const QString &destination)
{
    if (!m_exportDocument)
        return;
    std::exception_ptr failure;
    try {
        // Whatever the write throws is kept for finishSave, which takes a null pointer as success.
        m_exportDocument->write(destination);
    } catch (...) {
        failure = std::current_exception();
    }
    finishSave(failure);
}

void AssetDeckExportSheetModel::cancelSave()
{
    // The analytics attempt stays open here, so the user can change the format and export again
    // within it.
    m_notifier.assign(m_exportDocument, std::nullopt, Field::exportDocument);
}

void AssetDeckExportSheetModel::finishSave(const std::exception_ptr &failure)
{
    // Cleared on failure too, so that the sheet can export again while it shows the error.
    m_notifier.assign(m_exportDocument, std::nullopt, Field::exportDocument);
    // After a failed save the request's attempt is finished: this gives a fresh one.
    const FeatureAttempt attempt = m_deps.analytics.commitFeatureAttempt(m_request.attempt);
    if (failure) {
        m_deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            analyticsFailureCategory(failure));
        if (m_notifier.assign(m_writeError, saveFailedText, Field::writeError))
            m_deps.announcer.announce(saveFailedText);
        return;
    }
    m_deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
    // Emitted last, so no member is used here after a directly connected receiver has run.
    Q_EMIT closeRequested();
}

} // namespace quorell
