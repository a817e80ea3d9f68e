// Answers that tests put in place of the backend's own, per request event.

import { Fields } from "./records";

interface ScriptedAnswer {
  ack: unknown;
  once: boolean;
}

export class AnswerScript {
  private readonly answers = new Map<string, ScriptedAnswer>();

  set(event: string, ack: unknown, once: boolean): void {
    this.answers.set(event, { ack, once });
  }

  clear(event?: string): void {
    if (event === undefined) this.answers.clear();
    else this.answers.delete(event);
  }

  // The scripted answer for this event, if any; a one-time answer is used up.
  take(event: string): { ack: unknown } | undefined {
    const answer = this.answers.get(event);
    if (!answer) return undefined;
    if (answer.once) this.answers.delete(event);
    return { ack: answer.ack as Fields };
  }
}
