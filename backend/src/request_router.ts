// Turns a request event into its handler's answer, and the handler's pushes into events
// for every connected client. Pushes go out before the acknowledgement, so a client that
// waits for the acknowledgement has already seen the push.

import { AnswerScript } from "./answer_script";
import { Fields, isObject } from "./records";
import type { PushName, PushPayload } from "../../protocol";
import { Handler, RequestContext, RequestError, RequestHandlers } from "./request_kit";

export type Broadcast = <E extends PushName>(event: E, payload: PushPayload<E>) => void;

export class RequestRouter {
  constructor(
    private readonly handlers: RequestHandlers,
    private readonly fallback: (event: string) => Handler | undefined,
    private readonly broadcast: Broadcast,
    private readonly script: AnswerScript | null,
  ) {}

  async answer(event: string, payload: unknown): Promise<unknown> {
    const scripted = this.script?.take(event);
    if (scripted) return scripted.ack;

    // The event name comes off the wire: any text, looked up among the contract's.
    const handler = Object.hasOwn(this.handlers, event) ? (this.handlers as Record<string, Handler>)[event] : this.fallback(event);
    if (!handler) return { success: false, error: `Unknown request "${event}"` };
    if (payload !== undefined && payload !== null && !isObject(payload)) {
      return { success: false, error: `The request "${event}" needs an object as its payload` };
    }

    const pushes: Array<[PushName, unknown]> = [];
    const ctx: RequestContext = { push: (name, body) => pushes.push([name, body]) };
    try {
      const ack = await handler((payload ?? {}) as Fields as Parameters<Handler>[0], ctx);
      for (const [name, body] of pushes) this.broadcast(name, body as PushPayload<typeof name>);
      return ack;
    } catch (err) {
      if (err instanceof RequestError) return { success: false, error: err.message };
      process.stderr.write(`Request "${event}" failed: ${(err as Error).stack ?? err}\n`);
      return { success: false, error: `Internal error while handling "${event}"` };
    }
  }
}
