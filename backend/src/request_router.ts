// Turns a request event into its handler's answer, and the handler's pushes into events
// for every connected client. Pushes go out before the acknowledgement, so a client that
// waits for the acknowledgement has already seen the push. Whatever arrives, the answer
// is an acknowledgement: nothing a client sends escapes as an exception.

import { AnswerScript } from "./answer_script";
import { requestLimit } from "./limits";
import { payloadProblem } from "./payload_check";
import { Fields, isObject } from "./records";
import type { PushName, PushPayload } from "../../protocol";
import { Handler, RequestContext, RequestError, RequestHandlers } from "./request_kit";

export type Broadcast = <E extends PushName>(event: E, payload: PushPayload<E>) => void;

// Long names are cut short in the answer, so a refusal never echoes a huge request back.
function shownName(event: unknown): string {
  const text = typeof event === "string" ? event : String(event);
  return text.length > 80 ? `${text.slice(0, 80)}...` : text;
}

export class RequestRouter {
  constructor(
    private readonly handlers: RequestHandlers,
    private readonly fallback: (event: string) => Handler | undefined,
    private readonly broadcast: Broadcast,
    private readonly script: AnswerScript | null,
  ) {}

  async answer(event: unknown, payload: unknown, client = ""): Promise<unknown> {
    const name = shownName(event);
    try {
      if (typeof event !== "string") return { success: false, error: `Unknown request "${name}"` };
      const scripted = this.script?.take(event);
      if (scripted) return scripted.ack;

      // The event name comes off the wire: any text, looked up among the contract's.
      const handler = Object.hasOwn(this.handlers, event) ? (this.handlers as Record<string, Handler>)[event] : this.fallback(event);
      if (!handler) return { success: false, error: `Unknown request "${name}"` };
      if (payload !== undefined && payload !== null && !isObject(payload)) {
        return { success: false, error: `The request "${name}" needs an object as its payload` };
      }
      const problem = payloadProblem(payload, requestLimit(event).request);
      if (problem) return { success: false, error: problem };

      const pushes: Array<[PushName, unknown]> = [];
      const ctx: RequestContext = { push: (push, body) => pushes.push([push, body]), client };
      const ack = await handler((payload ?? {}) as Fields as Parameters<Handler>[0], ctx);
      for (const [push, body] of pushes) this.send(push, body);
      return ack;
    } catch (err) {
      if (err instanceof RequestError) return { success: false, error: err.message };
      process.stderr.write(`Request "${name}" failed: ${(err as Error)?.stack ?? err}\n`);
      return { success: false, error: `Internal error while handling "${name}"` };
    }
  }

  // The change is saved by now: a push that cannot be sent must not turn it into a failure.
  private send(event: PushName, body: unknown): void {
    try {
      this.broadcast(event, body as PushPayload<typeof event>);
    } catch (err) {
      process.stderr.write(`Push "${event}" could not be sent: ${(err as Error)?.stack ?? err}\n`);
    }
  }
}
