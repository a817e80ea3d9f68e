// Large pieces of work take shares of a byte budget, so that the memory they hold at once
// stays bounded however many come. A share is admitted while those admitted stay within
// the budget, and one always is when none is, so a piece larger than the whole budget goes
// in alone. The others wait, and are let in in the order they asked as shares are given
// back. What may wait and what is turned away is for each caller to decide.

export interface BudgetShare {
  readonly bytes: number;
  /** True until the share is admitted or given back. */
  readonly waiting: boolean;
  /** Calls `go` once the share is admitted: at once when it is, never once it is given back. */
  whenAdmitted(go: () => void): void;
  /** Gives the share back, or leaves the queue if it still waits; once is enough, twice is harmless. */
  release(): void;
}

export class ByteBudget {
  private used = 0;
  private readonly queue: Share[] = [];

  constructor(readonly budget: number) {}

  /** How many shares wait for their turn. */
  get waiting(): number {
    return this.queue.length;
  }

  /** Whether a share of `bytes` would be admitted at once. */
  fits(bytes: number): boolean {
    return bytes === 0 || this.used === 0 || this.used + bytes <= this.budget;
  }

  /** A share of `bytes`: admitted at once when it fits, else waiting its turn. */
  take(bytes: number): BudgetShare {
    const fits = this.fits(bytes);
    const share = new Share(bytes, fits, (wasWaiting) => this.gaveBack(share, wasWaiting));
    if (fits) this.used += bytes;
    else this.queue.push(share);
    return share;
  }

  private gaveBack(share: Share, wasWaiting: boolean): void {
    if (wasWaiting) this.queue.splice(this.queue.indexOf(share), 1);
    else this.used -= share.bytes;
    // One that left the head of the queue may have held back others that fit.
    while (this.queue.length > 0 && this.fits(this.queue[0].bytes)) {
      const next = this.queue.shift()!;
      this.used += next.bytes;
      next.admit();
    }
  }
}

class Share implements BudgetShare {
  private state: "waiting" | "held" | "released";
  private readonly admitted: Array<() => void> = [];

  constructor(
    readonly bytes: number,
    held: boolean,
    private readonly gaveBack: (wasWaiting: boolean) => void,
  ) {
    this.state = held ? "held" : "waiting";
  }

  get waiting(): boolean {
    return this.state === "waiting";
  }

  whenAdmitted(go: () => void): void {
    if (this.state === "waiting") this.admitted.push(go);
    else if (this.state === "held") go();
  }

  admit(): void {
    this.state = "held";
    for (const go of this.admitted.splice(0)) go();
  }

  release(): void {
    if (this.state === "released") return;
    const wasWaiting = this.state === "waiting";
    this.state = "released";
    this.admitted.length = 0;
    this.gaveBack(wasWaiting);
  }
}
