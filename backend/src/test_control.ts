// A Socket.IO namespace for tests: send any push to the UI's clients, script the answer
// of a request, add a paired device, play a key the macro recorder captured. It is created only when the environment asks for
// it; otherwise the namespace does not exist and connecting to it fails.

import type { Server } from "socket.io";
import { deviceSchema } from "../../schemas";
import { AnswerScript } from "./answer_script";
import type { BackupScheduler } from "./backup_schedule";
import { desktopOf, requireSnapshot } from "./desktop";
import { RecordStore } from "./record_store";
import type { MacroRecordings } from "./macro_recordings";
import { isObject } from "./records";
import { integrationLabel } from "./integrations";
import { isStatusPush, serviceStatesOf } from "./service_states";
import { changePreset } from "./requests/window_presets";
import { requireList } from "./request_kit";

export const TEST_CONTROL_NAMESPACE = "/test-control";

type Reply = (ack: unknown) => void;

export function openTestControl(
  io: Server,
  store: RecordStore,
  script: AnswerScript,
  scheduler?: BackupScheduler,
  recordings?: MacroRecordings,
): void {
  io.of(TEST_CONTROL_NAMESPACE).on("connection", (socket) => {
    const on = (event: string, act: (payload: Record<string, unknown>) => unknown) => {
      socket.on(event, (payload: unknown, reply?: Reply) => {
        void Promise.resolve()
          .then(() => act(isObject(payload) ? payload : {}))
          .catch((err: unknown) => ({ success: false, error: (err as Error)?.message ?? String(err) }))
          .then((ack) => {
            if (typeof reply === "function") reply(ack);
          });
      });
    };
    const eventName = (payload: Record<string, unknown>) => {
      if (typeof payload.event !== "string" || payload.event === "") throw new Error("event is required");
      return payload.event;
    };

    // {event, payload}: sent to every client of the UI's namespace.
    // A played status push of an outside service is also what its status query answers from then on.
    on("push", (p) => {
      const event = eventName(p);
      if (isStatusPush(event)) serviceStatesOf(store).remember(event, p.payload);
      if (event === "integration:status") serviceStatesOf(store).rememberIntegration(p.payload);
      io.of("/").emit(event, p.payload);
      return { success: true };
    });
    // {key, facts?}: the outside program is connected from now on, holding what facts say
    // (OBS: scenes, inputs, sceneSources, profiles, transitions; Streamer.bot: actions;
    // VoiceMeeter: type, stripCount, busCount). The UI's clients hear its status.
    on("connect-service", (p) => {
      const key = typeof p.key === "string" ? p.key : "";
      if (!integrationLabel(key)) throw new Error(`unknown integration "${key}"`);
      const states = serviceStatesOf(store);
      io.of("/").emit("integration:status", states.serviceConnected(key, isObject(p.facts) ? p.facts : {}));
      if (key === "voicemeeter") {
        states.remember("voicemeeter:status", { connected: true });
        io.of("/").emit("voicemeeter:status", { connected: true });
      }
      return { success: true };
    });
    // {event, ack, once?}: the next request(s) of that event get ack and change nothing.
    on("script", (p) => {
      script.set(eventName(p), p.ack, p.once === true);
      return { success: true };
    });
    // {event?}: back to the backend's own answers.
    on("unscript", (p) => {
      script.clear(typeof p.event === "string" ? p.event : undefined);
      return { success: true };
    });
    // {offsetMs}: the backup schedule's clock runs this far ahead of the real one.
    on("clock", (p) => {
      if (!scheduler) throw new Error("this backend has no backup schedule");
      if (typeof p.offsetMs !== "number" || !Number.isFinite(p.offsetMs)) throw new Error("offsetMs must be a number");
      scheduler.setClockOffset(p.offsetMs);
      return { success: true, now: scheduler.now() };
    });
    // {key, modifiers?, timestamp?}: a key captured as the user pressed it, pushed to the
    // client that records a macro. A key without a timestamp is stamped with this clock.
    on("macro-key", (p) => {
      if (!recordings) throw new Error("this backend records no macros");
      if (typeof p.key !== "string" || p.key === "") throw new Error("key is required");
      if (p.modifiers !== undefined && !(Array.isArray(p.modifiers) && p.modifiers.every((m) => typeof m === "string"))) {
        throw new Error("modifiers must be a list of texts");
      }
      if (p.timestamp !== undefined && (typeof p.timestamp !== "number" || !Number.isFinite(p.timestamp))) throw new Error("timestamp must be a number");
      const key = { key: p.key, modifiers: (p.modifiers as string[] | undefined) ?? [], timestamp: (p.timestamp as number | undefined) ?? Date.now() };
      if (!recordings.capture(key)) throw new Error("no macro recording is running");
      return { success: true };
    });
    // {windows, monitors?}: the desktop this backend sees from now on, for captures and
    // applying presets.
    on("desktop", (p) => {
      const monitors = p.monitors === undefined ? [] : requireList(p.monitors, "monitors");
      if (!monitors.every(isObject)) throw new Error("monitors must be records");
      desktopOf(store).play(requireSnapshot(p.windows, "windows"), monitors);
      return { success: true };
    });
    // {presetId}: the desktop is captured into the preset, as the first press of its button
    // does while the preset is empty; the UI's clients hear of it.
    on("capture-preset", async (p) => {
      if (typeof p.presetId !== "string") throw new Error("presetId is required");
      const snapshot = desktopOf(store).capture();
      const preset = await changePreset(store, p.presetId, { snapshot });
      io.of("/").emit("window:preset-captured", { presetId: preset.id, snapshot });
      return { success: true, preset };
    });
    // {device}: a paired device, as pairing through the device side would leave it.
    on("add-device", async (p) => {
      const device = p.device;
      if (!isObject(device) || typeof device.id !== "string" || typeof device.name !== "string") {
        throw new Error("device needs an id and a name");
      }
      const problem = deviceSchema.problem(device, "device");
      if (problem) throw new Error(problem);
      await store.transact((records) => {
        records.devices = records.devices.filter((d) => d.id !== device.id);
        records.devices.push(device as never);
      });
      return { success: true };
    });
  });
}
