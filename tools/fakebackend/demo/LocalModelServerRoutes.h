#pragma once

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

// A model server such as one a person runs on this computer: GET
// "/v1/models" lists a few models in the OpenAI form, without a key. The
// run command points the app's local provider discovery at it.
void serveLocalModelServerRoutes(FakeBackend &backend);

} // namespace quorell::fake::demo
