// The outside services' requests as the settings screen sends them: each answered the
// way the real backend answers while the service cannot be reached, secrets never
// repeated, and states that the test-control channel plays kept for the status queries.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import type { Socket } from "socket.io-client";
import { onPath } from "../src/cli_lookup";
import { BackendProcess, connectClient, makeDataDir, recordPushes, request, startBackend, until } from "./backend_process";

let backend: BackendProcess;
let control: Socket;
let ui: Socket;
let pushes: ReturnType<typeof recordPushes>;

before(async () => {
  backend = await startBackend({ dataDir: makeDataDir(), env: { VANTEL_BACKEND_TEST_CONTROL: "1" } });
  control = await connectClient(backend.url, { namespace: "/test-control" });
  ui = await connectClient(backend.url, { origin: "app://localhost" });
  pushes = recordPushes(ui);
});
after(async () => {
  control?.close();
  ui?.close();
  await backend?.stop();
});

const play = (event: string, payload: unknown) => control.emitWithAck("push", { event, payload });

describe("while no outside service can be reached", () => {
  test("every status query answers not connected", async () => {
    const cases: Array<[string, Record<string, unknown>]> = [
      ["twitch:status", { authenticated: false }],
      ["kick:status", { authenticated: false }],
      ["trovo:status", { authenticated: false }],
      ["spotify:status", { authenticated: false, clientIdSet: false }],
      ["youtube:status", { authenticated: false }],
      ["reddit:status", { authenticated: false }],
      ["github:status", { authenticated: false }],
      ["discord:status", { connected: false }],
      ["discordVoice:status", { connected: false }],
      ["bluesky:status", { connected: false }],
      ["govee:status", { connected: false, devices: [] }],
      ["hue:status", { connected: false, lightCount: 0, groupCount: 0 }],
      ["voicemeeter:status", { connected: false }],
      ["jetbrains:status", { connected: false, ides: [], mode: "auto" }],
      ["vscode:status", { listening: false, windowCount: 0, activeSessionId: null }],
    ];
    for (const [event, record] of cases) assert.deepEqual(await request(ui, event), { success: true, ...record }, event);
  });

  test("connecting fails with a readable reason; disconnecting succeeds", async () => {
    const failing: Array<[string, unknown, RegExp]> = [
      ["obs:connect", { host: "localhost", port: 4455, password: "" }, /^Could not connect to OBS Studio at localhost:4455: /],
      ["streamerbot:connect", { host: "10.0.0.5", port: 7474 }, /^Could not connect to Streamer\.bot at 10\.0\.0\.5:7474: /],
      ["twitch:initiate-auth", {}, /^Twitch sign-in is not available: /],
      ["eve:initiate-auth", {}, /^EVE Online sign-in is not available: /],
      ["spotify:initiate-auth", {}, /^Save your Spotify Client ID before connecting\.$/],
      ["discord:set-webhook", { webhookUrl: "https://discord.com/api/webhooks/1/abc" }, /^Could not reach Discord/],
      ["discord:set-webhook", { webhookUrl: "not an address" }, /must be a web address/],
      ["discord:test", {}, /^No Discord webhook is set up$/],
      ["bluesky:connect", { identifier: "me.bsky.social", appPassword: "abcd-efgh-ijkl-mnop" }, /^Could not reach Bluesky/],
      ["govee:set-api-key", { apiKey: "k" }, /^Could not reach Govee/],
      ["hue:create-user", { bridgeIp: "192.168.1.20" }, /^Could not reach the Hue bridge at 192\.168\.1\.20: /],
      ["github:set-token", { token: "github_pat_x" }, /^Could not reach GitHub/],
      ["jetbrains:connect", { port: null }, /^No JetBrains IDE answered: /],
      ["jetbrains:test", {}, /^No JetBrains IDE is connected$/],
      ["vscode:connect", { port: 48969 }, /^Could not start the VS Code bridge on port 48969: /],
      ["integration:connect", { key: "voicemeeter" }, /^Could not connect to VoiceMeeter: /],
      ["integration:connect", { key: "discordVoice" }, /^Could not connect to Discord voice control: /],
    ];
    for (const [event, payload, reason] of failing) {
      const ack = await request(ui, event, payload);
      assert.equal(ack.success, false, event);
      assert.match(ack.error ?? "", reason, event);
    }
    assert.deepEqual(await request(ui, "hue:discover"), { success: true, bridges: [] });
    const services = ["twitch", "kick", "trovo", "spotify", "youtube", "reddit", "eve", "discord", "bluesky", "govee", "hue", "github", "jetbrains", "vscode", "obs", "streamerbot"];
    for (const service of services) assert.deepEqual(await request(ui, `${service}:disconnect`), { success: true }, service);
    for (const key of ["voicemeeter", "discordVoice"]) assert.deepEqual(await request(ui, "integration:disconnect", { key }), { success: true });
  });

  test("bad fields are refused before anything else, and secrets are never repeated", async () => {
    const refused: Array<[string, unknown, string]> = [
      ["obs:connect", { host: "localhost", port: "4455" }, "The port must be a whole number from 1 to 65535"],
      ["obs:connect", { host: "localhost", port: 70000 }, "The port must be a whole number from 1 to 65535"],
      ["obs:connect", { host: "", port: 4455 }, "A host is required"],
      ["obs:connect", { host: "a b", port: 4455 }, "The host must be a host name or an address"],
      ["obs:connect", { host: "h", port: 4455, password: 42 }, "The password must be text"],
      ["vscode:connect", { port: 0 }, "The port must be a whole number from 1 to 65535"],
      ["jetbrains:connect", { port: 1.5 }, "The port must be a whole number from 1 to 65535"],
      ["github:set-token", { token: "   " }, "A token is required"],
      ["govee:set-api-key", {}, "An API key is required"],
      ["bluesky:connect", { identifier: "me" }, "An app password is required"],
      ["spotify:set-client-id", { clientId: "0123456789ABCDEF0123456789abcdef" }, "Client ID must be exactly 32 lowercase hex characters."],
      ["integration:connect", { key: "fax" }, 'Unknown integration "fax"'],
    ];
    for (const [event, payload, error] of refused) assert.deepEqual(await request(ui, event, payload), { success: false, error }, event);

    const secret = "hunter2-very-secret";
    for (const [event, payload] of [
      ["obs:connect", { host: "localhost", port: 4455, password: secret }],
      ["github:set-token", { token: secret }],
      ["govee:set-api-key", { apiKey: secret }],
      ["bluesky:connect", { identifier: "me", appPassword: secret }],
      ["jetbrains:connect", { port: null, password: secret }],
    ] as const) {
      const ack = await request(ui, event, payload);
      assert.equal(JSON.stringify(ack).includes(secret), false, event);
    }
    assert.equal(backend.stdout.includes(secret) || backend.stderr.includes(secret), false);
  });

  test("every connection request checks its host the same way: a host name or an address, nothing more", async () => {
    const NOT_HOST = "must be a host name or an address";
    const hosts: Array<[unknown, string | null]> = [
      ["localhost", null],
      ["obs-pc.local", null],
      ["DESKTOP-7_AB", null],
      [" 192.168.1.20 ", null],
      ["::1", null],
      ["[fe80::1]", null],
      ["xn--bcher-kva.example", null],
      ["a".repeat(63) + ".example", null],
      ["127.0.0.1:22", "must be a host name or an address without a port (the port has a field of its own)"],
      ["obs-pc:4455", "must be a host name or an address without a port (the port has a field of its own)"],
      ["[::1]:4455", "must be a host name or an address without a port (the port has a field of its own)"],
      ["user@evil.example", "must be a host name or an address without a user name"],
      ["localhost\u0000.evil.example", "must not hold control or text-direction characters"],
      ["evil\u202Eelpmaxe.com", "must not hold control or text-direction characters"],
      ["obs\npc", "must not hold control or text-direction characters"],
      ["x".repeat(254), "must be at most 253 characters long"],
      ["h".repeat(300_000), "must be at most 253 characters long"],
      ["file:", NOT_HOST],
      ["http://obs-pc", NOT_HOST],
      ["a b", NOT_HOST],
      ["obs/pc", NOT_HOST],
      ["-obs.example", NOT_HOST],
      ["a".repeat(64) + ".example", NOT_HOST],
      ["999.1.1.1", NOT_HOST],
      ["1.2.3", NOT_HOST],
      ["bücher.example", NOT_HOST],
      [42, "must be text"],
    ];
    // request, its payload around the host, how it names the host, what it answers for a good one
    const requests: Array<[string, (host: unknown) => object, string, RegExp]> = [
      ["obs:connect", (host) => ({ host, port: 4455 }), "host", /^Could not connect to OBS Studio at /],
      ["streamerbot:connect", (host) => ({ host, port: 8080 }), "host", /^Could not connect to Streamer\.bot at /],
      ["hue:create-user", (bridgeIp) => ({ bridgeIp }), "bridge address", /^Could not reach the Hue bridge at /],
      ["jetbrains:connect", (host) => ({ host, port: null }), "host", /^No JetBrains IDE answered/],
    ];
    for (const [event, payload, noun, unreachable] of requests) {
      for (const [host, problem] of hosts) {
        const ack = await request(ui, event, payload(host));
        const what = `${event} ${JSON.stringify(host).slice(0, 40)}`;
        assert.equal(ack.success, false, what);
        if (problem === null) assert.match(ack.error ?? "", unreachable, what);
        else assert.equal(ack.error, `The ${noun} ${problem}`, what);
      }
    }
  });

  test("a saved Spotify Client ID lets sign-in go on to the service, and survives a disconnect", async () => {
    assert.deepEqual(await request(ui, "spotify:set-client-id", { clientId: "0123456789abcdef0123456789abcdef" }), {
      success: true,
      status: { clientIdSet: true },
    });
    assert.match((await request(ui, "spotify:initiate-auth")).error ?? "", /^Spotify sign-in is not available: /);
    await request(ui, "spotify:disconnect");
    assert.equal((await request(ui, "spotify:status")).clientIdSet, true);
  });
});

describe("states played through test control", () => {
  test("a played status becomes the status query's answer until a disconnect, which tells every client", async () => {
    await play("twitch:auth-status", { authenticated: true, userLogin: "pilot", error: "once only" });
    await play("hue:status", { connected: true, bridgeIp: "192.168.1.20", lightCount: 4, groupCount: 2 });
    assert.deepEqual(await request(ui, "twitch:status"), { success: true, authenticated: true, userLogin: "pilot" });
    assert.equal((await request(ui, "hue:status")).lightCount, 4);

    await until(() => pushes.some((p) => p.event === "hue:status"), "the played pushes");
    const mark = pushes.length;
    await request(ui, "twitch:disconnect");
    await request(ui, "integration:disconnect", { key: "voicemeeter" });
    await until(() => pushes.length - mark >= 4, "disconnect pushes");
    assert.deepEqual(
      pushes.slice(mark),
      [
        { event: "twitch:auth-status", payload: { authenticated: false } },
        { event: "integration:status", payload: { key: "twitch", label: "Twitch", state: "disconnected" } },
        { event: "integration:status", payload: { key: "voicemeeter", label: "VoiceMeeter", state: "disconnected" } },
        { event: "voicemeeter:status", payload: { connected: false } },
      ],
    );
    assert.deepEqual(await request(ui, "twitch:status"), { success: true, authenticated: false });
    assert.equal((await request(ui, "hue:status")).connected, true);
  });

  test("a played integration state is in the status map until the integration is disconnected", async () => {
    await play("integration:status", { key: "obs", label: "OBS Studio", state: "connected" });
    await play("integration:status", { key: "fax", label: "Fax", state: "connected" });
    const map = await request(ui, "integration:get-all-status");
    assert.equal(map.obs.state, "connected");
    assert.equal(map.twitch.state, "disconnected");
    assert.equal(map.fax, undefined);
    await request(ui, "obs:disconnect");
    assert.equal((await request(ui, "integration:get-all-status")).obs.state, "disconnected");
  });

  test("a webhook test needs a webhook, then the service", async () => {
    await play("discord:status", { connected: true, webhookUrl: "https://discord.com/api/webhooks/1/token" });
    assert.match((await request(ui, "discord:test")).error ?? "", /^Could not reach Discord: /);
    await request(ui, "discord:disconnect");
    assert.equal((await request(ui, "discord:test")).error, "No Discord webhook is set up");
  });
});

describe("the version-control programs", () => {
  test("git and lore status name the active repository", async () => {
    const added = await request(ui, "repos:add", { label: "Game Client", path: "/work/game-client" });
    assert.equal(added.success, true);
    for (const event of ["git:status", "lore:status"]) {
      const ack = await request(ui, event);
      assert.equal(ack.success, true);
      assert.deepEqual(ack.activeRepo, { label: "Game Client" });
    }
  });

  test("a program counts as found only as an executable file on PATH", () => {
    const dir = makeDataDir();
    const bin = path.join(dir, "bin");
    fs.mkdirSync(bin);
    fs.writeFileSync(path.join(bin, "lore"), "#!/bin/sh\n", { mode: 0o755 });
    fs.writeFileSync(path.join(bin, "git"), "not a program", { mode: 0o644 });
    fs.mkdirSync(path.join(bin, "svn"));
    const env = { PATH: ["/nowhere", bin].join(path.delimiter) };
    assert.equal(onPath("lore", env, "linux"), true);
    assert.equal(onPath("git", env, "linux"), false);
    assert.equal(onPath("svn", env, "linux"), false);
    assert.equal(onPath("lore", {}, "linux"), false);
  });
});
