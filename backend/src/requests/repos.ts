// repos:* requests: the source repositories the developer-tool actions work on. Paths
// are only stored; nothing here opens or runs anything in them.

import { repoSchema } from "../../../schemas";
import { RequestHandlers, RequestError, newId, requireChanges, requireText } from "../request_kit";
import { REPO_PATH_ABSOLUTE, REPO_PATH_NOT_ABSOLUTE, type RepoList } from "../../../protocol";
import { Repo } from "../records";
import { RecordStore } from "../record_store";

export function repoHandlers(store: RecordStore): RequestHandlers {
  const current = (): { success: true } & RepoList => ({
    success: true,
    repos: store.data.repos,
    activeRepoId: store.data.activeRepoId,
  });
  return {
    "repos:list": () => current(),

    "repos:add": async (payload) => {
      const label = requireText(payload, "label", "A repository name").trim();
      requireChanges(repoSchema, { label });
      const path = requireText(payload, "path", "A repository path").trim();
      // A relative path would name a folder under wherever this program was started.
      if (!REPO_PATH_ABSOLUTE.test(path)) throw new RequestError(REPO_PATH_NOT_ABSOLUTE);
      const repo = await store.transact((records) => {
        const repo: Repo = { id: newId(), label, path };
        if (typeof payload.githubSlug === "string" && payload.githubSlug.trim() !== "") repo.githubSlug = payload.githubSlug.trim();
        records.repos.push(repo);
        if (records.activeRepoId === null) records.activeRepoId = repo.id;
        return repo;
      });
      return { ...current(), repo };
    },

    "repos:remove": async (payload) => {
      const id = requireText(payload, "id", "Repository id");
      await store.transact((records) => {
        if (!records.repos.some((r) => r.id === id)) throw new RequestError("Repository not found");
        records.repos = records.repos.filter((r) => r.id !== id);
        if (records.activeRepoId === id) records.activeRepoId = records.repos[0]?.id ?? null;
      });
      return current();
    },

    "repos:set-active": async (payload) => {
      const id = requireText(payload, "id", "Repository id");
      await store.transact((records) => {
        if (!records.repos.some((r) => r.id === id)) throw new RequestError("Repository not found");
        records.activeRepoId = id;
      });
      return current();
    },
  };
}
