#pragma once

class QJsonDocument;
class QString;

namespace quorell::fake {

// A JSON file of tools/fakebackend/fixtures by its path there, e.g.
// "demo/wyrles.json". The files are built into the library, so the demo runs
// from any folder and tests read the very data the demo serves. A missing or
// unreadable fixture is a build fault and ends the process.
QJsonDocument fixture(const QString &name);

} // namespace quorell::fake
