// The stream categories the Kick, Trovo and YouTube forms choose from. This backend
// reaches no platform: while the platform counts as connected (a played
// "integration:status"), it answers from a small fixed list of its own; otherwise it
// fails the way the real backend does without the account.

import type { StreamCategory } from "../../../protocol";
import { notConnected } from "../integrations";
import { RecordStore } from "../record_store";
import { RequestError, RequestHandlers } from "../request_kit";
import { serviceStatesOf } from "../service_states";

// A search is a few words typed into a field; anything longer is not one.
const MAX_QUERY_LENGTH = 200;

const GAMES = [
  "Just Chatting",
  "Minecraft",
  "Elden Ring",
  "Fortnite",
  "Grand Theft Auto V",
  "Counter-Strike 2",
  "League of Legends",
  "Valorant",
  "Apex Legends",
  "Call of Duty: Warzone",
  "Dota 2",
  "World of Warcraft",
  "Rocket League",
  "Overwatch 2",
  "Slots & Casino",
  "Music",
  "Art",
  "Software and Game Development",
  "Chess",
  "IRL",
  "Dead by Daylight",
  "Rust",
  "Minecraft Dungeons",
  "Stardew Valley",
  "Baldur's Gate 3",
];

const KICK: readonly StreamCategory[] = GAMES.map((name, i) => ({ id: String(1 + i), name }));
const TROVO: readonly StreamCategory[] = GAMES.map((name, i) => ({ id: String(10001 + i), name }));

// YouTube's own video categories.
const YOUTUBE: readonly StreamCategory[] = [
  { id: "1", name: "Film & Animation" },
  { id: "2", name: "Autos & Vehicles" },
  { id: "10", name: "Music" },
  { id: "15", name: "Pets & Animals" },
  { id: "17", name: "Sports" },
  { id: "20", name: "Gaming" },
  { id: "22", name: "People & Blogs" },
  { id: "23", name: "Comedy" },
  { id: "24", name: "Entertainment" },
  { id: "25", name: "News & Politics" },
  { id: "26", name: "Howto & Style" },
  { id: "27", name: "Education" },
  { id: "28", name: "Science & Technology" },
];

function requireConnected(store: RecordStore, key: string): void {
  if (serviceStatesOf(store).integrationStatuses()[key]?.state !== "connected") throw new RequestError(notConnected(key));
}

function queryOf(payload: { query?: unknown }): string {
  const query = payload.query ?? "";
  if (typeof query !== "string") throw new RequestError("query must be text");
  if (query.length > MAX_QUERY_LENGTH) throw new RequestError(`A search is at most ${MAX_QUERY_LENGTH} characters`);
  return query.trim().toLowerCase();
}

// An empty search lists the platform's usual categories, as the platforms do.
function search(list: readonly StreamCategory[], query: string): StreamCategory[] {
  return list.filter((c) => c.name.toLowerCase().includes(query)).map((c) => ({ ...c }));
}

export function categoryHandlers(store: RecordStore): RequestHandlers {
  return {
    "kick:categories:search": (payload) => {
      const query = queryOf(payload);
      requireConnected(store, "kick");
      return { success: true, categories: search(KICK, query) };
    },
    "trovo:categories:search": (payload) => {
      const query = queryOf(payload);
      requireConnected(store, "trovo");
      return { success: true, categories: search(TROVO, query) };
    },
    "youtube:categories:fetch": () => {
      requireConnected(store, "youtube");
      return { success: true, categories: YOUTUBE.map((c) => ({ ...c })) };
    },
  };
}
