// elite:set_journal_path: the Elite Dangerous journal folder, chosen in the UI when the
// backend reported it missing. Only checked to be a folder and stored; never written to.

import fs from "node:fs";
import { RequestHandlers, RequestError, requireText } from "../request_kit";
import { RecordStore } from "../record_store";

export function eliteHandlers(store: RecordStore): RequestHandlers {
  return {
    "elite:set_journal_path": async (payload) => {
      const journalPath = requireText(payload, "journalPath", "A journal folder").trim();
      let isFolder = false;
      try {
        isFolder = fs.statSync(journalPath).isDirectory();
      } catch {
        // missing or unreadable: reported below
      }
      if (!isFolder) throw new RequestError(`The folder "${journalPath}" does not exist`);
      await store.transact((records) => {
        records.eliteJournalPath = journalPath;
      });
      return { success: true, journalPath };
    },
  };
}
