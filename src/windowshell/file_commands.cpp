// Reading files and folders for pages, within the path scopes of the call.
// The work runs on the task runtime; the answer comes from there.
#include <asio/post.hpp>

#include "base64.h"
#include "file_access_facility.h"
#include "ui_commands.h"

namespace ws {
namespace {

using Scopes = std::vector<PathScope>;
using json = nlohmann::json;

// Runs `work(facility, path)` off the main thread and answers with what it returns.
template <class Work>
UiCommand on_path(Work work) {
  return [work](App& app, UiCall& call, const Scopes& scopes) {
    auto* fs = need<FileAccessFacility>(app, call);
    if (!fs) return;
    auto path = text_arg(call.inv.args, "path");
    if (!path) return answer(call).reject(path.error());
    asio::post(app.runtime(), [fs, scopes, work, p = *path, responder = call.inv.responder] {
      Result<json> r = work(*fs, p, scopes);
      if (!r) return responder->reject(r.error());
      responder->resolve(*r);
    });
  };
}

// The same for commands on an open resource ({rid}).
template <class Work>
UiCommand on_resource(Work work) {
  return [work](App& app, UiCall& call, const Scopes&) {
    auto* fs = need<FileAccessFacility>(app, call);
    if (!fs) return;
    auto rid = count_arg(call.inv.args, "rid");
    if (!rid) return answer(call).reject(rid.error());
    Result<json> r = work(*fs, *rid);
    if (!r) return answer(call).reject(r.error());
    answer(call).resolve(*r);
  };
}

}  // namespace

CommandDeclarations file_commands() {
  using Fs = FileAccessFacility;
  CommandDeclarations list = {
      serve("plugin:fs|read_file", on_path([](Fs& fs, const std::string& p, const Scopes& s) -> Result<json> {
              WS_TRY_ASSIGN(const auto bytes, fs.read_file(p, s));
              // Bytes travel as base64; the page's side turns them back into a Uint8Array.
              return json{{"$bytes", encode_base64(bytes)}};
            })),
      serve("plugin:fs|read_text_file", on_path([](Fs& fs, const std::string& p, const Scopes& s) -> Result<json> {
              WS_TRY_ASSIGN(auto text, fs.read_text_file(p, s));
              return json(std::move(text));
            })),
      serve("plugin:fs|exists", on_path([](Fs& fs, const std::string& p, const Scopes& s) -> Result<json> {
              WS_TRY_ASSIGN(const bool there, fs.exists(p, s));
              return json(there);
            })),
      serve("plugin:fs|read_dir", on_path([](Fs& fs, const std::string& p, const Scopes& s) -> Result<json> {
              WS_TRY_ASSIGN(const auto listing, fs.read_dir(p, s));
              json entries = json::array();
              for (const auto& e : listing)
                entries.push_back({{"name", e.name},
                                   {"isDirectory", e.is_directory},
                                   {"isFile", e.is_file},
                                   {"isSymlink", e.is_symlink}});
              return entries;
            })),
      serve("plugin:fs|read_text_file_lines", on_path([](Fs& fs, const std::string& p, const Scopes& s) -> Result<json> {
              WS_TRY_ASSIGN(const std::uint64_t rid, fs.open_lines(p, s));
              return json(rid);
            })),
      serve("plugin:fs|read_text_file_lines_next", on_resource([](Fs& fs, std::uint64_t rid) -> Result<json> {
              WS_TRY_ASSIGN(const auto line, fs.next_line(rid));
              return line ? json(*line) : json(nullptr);
            })),
      serve("plugin:resources|close", on_resource([](Fs& fs, std::uint64_t rid) -> Result<json> {
              WS_TRY(fs.close_resource(rid));
              return json(nullptr);
            })),
  };
  leave_out(list, "fs", {"mkdir"},
            "it writes to disk, and its entry carries no path scope, so no folder would be admitted");
  leave_out(list, "fs", {"scope-app-index", "scope-app-recursive"}, "it names a path scope, not a command");
  return list;
}

}  // namespace ws
