// The credential store's commands. Its calls block, so they run on the task
// runtime and answer from there. The first one may have D-Bus start the
// session's keyring daemon: calls from a window wait until its page has
// first shown, so that none of this competes with that first paint.
#include <asio/post.hpp>

#include "app.h"
#include "credentials.h"
#include "ui_commands.h"

namespace ws {
namespace {

using Scopes = std::vector<PathScope>;

// Runs `work(store, key, args, responder)` off the main thread once the call names a key.
template <class Work>
UiCommand on_key(Work work) {
  return [work](App& app, UiCall& call, const Scopes&) {
    auto* store = need<CredentialsFacility>(app, call);
    if (!store) return;
    auto key = text_arg(call.inv.args, "key");
    if (!key) return answer(call).reject(key.error());
    auto run = [&app, store, k = *key, args = call.inv.args, responder = call.inv.responder, work] {
      asio::post(app.runtime(), [store, k, args, responder, work] { work(*store, k, args, *responder); });
    };
    if (auto window = app.windows().get(call.inv.window)) window->after_first_paint(std::move(run));
    else run();
  };
}

}  // namespace

CommandDeclarations credential_commands() {
  const UiCommand set = on_key([](CredentialsFacility& store, const std::string& key, const nlohmann::json& args, Responder& r) {
    auto st = store.set(key, args["value"].get<std::string>());
    if (!st) return r.reject(st.error());
    r.resolve(nullptr);
  });
  return {
      serve("plugin:credentials|get",
            on_key([](CredentialsFacility& store, const std::string& key, const nlohmann::json&, Responder& r) {
              auto value = store.get(key);
              if (!value) return r.reject(value.error());
              r.resolve(*value ? nlohmann::json(**value) : nlohmann::json(nullptr));
            })),
      // The value is checked before anything goes off the main thread.
      serve("plugin:credentials|set",
            [set](App& app, UiCall& call, const Scopes& scopes) {
              auto value = text_arg(call.inv.args, "value");
              if (!value) return answer(call).reject(value.error());
              set(app, call, scopes);
            }),
      serve("plugin:credentials|delete",
            on_key([](CredentialsFacility& store, const std::string& key, const nlohmann::json&, Responder& r) {
              auto st = store.remove(key);
              if (!st) return r.reject(st.error());
              r.resolve(nullptr);
            })),
  };
}

}  // namespace ws
