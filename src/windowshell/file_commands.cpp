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
              auto r = fs.read_file(p, s);
              if (!r) return error(r.error());
              // Bytes travel as base64; the page's side turns them back into a Uint8Array.
              return json{{"$bytes", encode_base64(*r)}};
            })),
      serve("plugin:fs|read_text_file", on_path([](Fs& fs, const std::string& p, const Scopes& s) -> Result<json> {
              auto r = fs.read_text_file(p, s);
              if (!r) return error(r.error());
              return json(*r);
            })),
      serve("plugin:fs|exists", on_path([](Fs& fs, const std::string& p, const Scopes& s) -> Result<json> {
              auto r = fs.exists(p, s);
              if (!r) return error(r.error());
              return json(*r);
            })),
      serve("plugin:fs|read_dir", on_path([](Fs& fs, const std::string& p, const Scopes& s) -> Result<json> {
              auto r = fs.read_dir(p, s);
              if (!r) return error(r.error());
              json entries = json::array();
              for (const auto& e : *r)
                entries.push_back({{"name", e.name},
                                   {"isDirectory", e.is_directory},
                                   {"isFile", e.is_file},
                                   {"isSymlink", e.is_symlink}});
              return entries;
            })),
      serve("plugin:fs|read_text_file_lines", on_path([](Fs& fs, const std::string& p, const Scopes& s) -> Result<json> {
              auto r = fs.open_lines(p, s);
              if (!r) return error(r.error());
              return json(*r);
            })),
      serve("plugin:fs|read_text_file_lines_next", on_resource([](Fs& fs, std::uint64_t rid) -> Result<json> {
              auto r = fs.next_line(rid);
              if (!r) return error(r.error());
              return *r ? json(**r) : json(nullptr);
            })),
      serve("plugin:resources|close", on_resource([](Fs& fs, std::uint64_t rid) -> Result<json> {
              if (auto s = fs.close_resource(rid); !s) return error(s.error());
              return json(nullptr);
            })),
  };
  leave_out(list, "fs", {"mkdir"},
            "it writes to disk, and its entry carries no path scope, so no folder would be admitted");
  leave_out(list, "fs", {"scope-app-index", "scope-app-recursive"}, "it names a path scope, not a command");
  return list;
}

}  // namespace ws
