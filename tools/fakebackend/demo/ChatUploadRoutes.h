#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// The chat upload of the run command: POST "/api/v1/chat/upload" takes a
// one-file form (field "file") from a signed-in user and answers with the
// stored file's id, name, type and size; GET "/api/v1/chat/file/{id}/download"
// gives back the bytes of a file uploaded in this run. Files live in memory
// only.
void serveChatUploadRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
