// The developer-tool actions that work in a registered repository: the button's target
// (the global active repository, or one chosen for it) must be one that is registered
// now. This backend runs neither git nor lore; GitHub is a service it never reaches.

import { RecordStore } from "../record_store";
import { Fields, Repo } from "../records";
import { RequestError } from "../request_kit";

const REPO_ACTIONS = new Set(["git_action", "lore_action", "github_action"]);
const TOOLS: Readonly<Record<string, string>> = { git_action: "git", lore_action: "lore" };

/** The repository a Git, Lore or GitHub button works in; fails with the reason there is none. */
export function targetRepo(store: RecordStore, config: Fields): Repo {
  const { repos, activeRepoId } = store.data;
  if (config.repoMode === "specific") {
    const id = config.repoId;
    if (typeof id !== "string" || id === "") throw new RequestError("No repository is chosen for this button");
    const repo = repos.find((r) => r.id === id);
    if (!repo) throw new RequestError("The repository chosen for this button is no longer registered");
    return repo;
  }
  const active = repos.find((r) => r.id === activeRepoId);
  if (!active) throw new RequestError("No global active repository is set");
  return active;
}

/**
 * Checks a developer-tool action before it would run: its repository, then the tool.
 * Other actions pass untouched.
 */
export function checkDeveloperAction(store: RecordStore, action: string, config: Fields): void {
  if (!REPO_ACTIONS.has(action)) return;
  targetRepo(store, config);
  const tool = TOOLS[action];
  if (tool) throw new RequestError(`This backend does not run ${tool} commands`);
}
