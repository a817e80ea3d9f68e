// The byte budget that large messages and image uploads take turns within: who is let in
// at once, who waits and in which order, and that every way a share ends lets the next in.

import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { ByteBudget, type BudgetShare } from "../src/byte_budget";

// Shares taken by name, with the names in the order they were admitted.
function budgetOf(bytes: number) {
  const budget = new ByteBudget(bytes);
  const admitted: string[] = [];
  const take = (name: string, size: number): BudgetShare => {
    const share = budget.take(size);
    share.whenAdmitted(() => admitted.push(name));
    return share;
  };
  return { budget, admitted, take };
}

describe("byte budget", () => {
  test("shares that fit are admitted at once; the rest are let in in the order they asked, as bytes are given back", () => {
    const { admitted, take } = budgetOf(100);
    const a = take("a", 60);
    const b = take("b", 40);
    const c = take("c", 30);
    const d = take("d", 50);
    const e = take("e", 20);
    assert.deepEqual(admitted, ["a", "b"]);
    assert.deepEqual([c.waiting, d.waiting, e.waiting], [true, true, true]);

    // 60 free: c and then d are next, but d does not fit beside c, and e waits behind it.
    a.release();
    assert.deepEqual(admitted, ["a", "b", "c"]);
    assert.equal(e.waiting, true);
    b.release();
    assert.deepEqual(admitted, ["a", "b", "c", "d", "e"]);
  });

  const oversize = [
    { case: "none is held", before: [], waits: false },
    { case: "another is held", before: [10], waits: true },
  ];
  for (const { case: name, before, waits } of oversize) {
    test(`a share larger than the whole budget when ${name} ${waits ? "waits until it can go in alone" : "goes in alone"}`, () => {
      const { budget, admitted, take } = budgetOf(100);
      const held = before.map((size, i) => take(`held${i}`, size));
      const big = take("big", 250);
      assert.equal(big.waiting, waits);
      for (const share of held) share.release();
      assert.deepEqual(admitted.slice(held.length), ["big"]);
      const after = take("after", 10);
      assert.equal(after.waiting, true, "nothing goes in beside it");
      // Taking nothing never waits, however much is held.
      assert.equal(budget.fits(0), true);
      big.release();
      assert.deepEqual(admitted.slice(held.length), ["big", "after"]);
    });
  }

  test("giving a share back twice gives its bytes back once", () => {
    const { admitted, take } = budgetOf(100);
    const a = take("a", 50);
    const b = take("b", 50);
    a.release();
    a.release();
    const c = take("c", 60);
    assert.equal(c.waiting, true);
    b.release();
    b.release();
    assert.deepEqual(admitted, ["a", "b", "c"]);
    assert.equal(take("d", 50).waiting, true, "c's 60 are still held");
  });

  test("a share that leaves before its turn is never admitted, and those behind it that fit go in", () => {
    const { budget, admitted, take } = budgetOf(100);
    const a = take("a", 50);
    const b = take("b", 50);
    const big = take("big", 90);
    const small = take("small", 30);
    assert.equal(budget.waiting, 2);

    a.release();
    assert.deepEqual(admitted, ["a", "b"], "small waits behind big");
    big.release();
    assert.deepEqual(admitted, ["a", "b", "small"]);
    assert.equal(budget.waiting, 0);
    // Given back while it waited, it holds nothing: only b and small are held.
    b.release();
    small.release();
    assert.equal(big.waiting, false);
    assert.deepEqual(admitted, ["a", "b", "small"]);
    assert.equal(take("full", 100).waiting, false);
  });

  test("what is asked once a share is admitted runs at once, and once it is given back never", () => {
    const { take } = budgetOf(100);
    const a = take("a", 100);
    let ran = 0;
    a.whenAdmitted(() => ran++);
    assert.equal(ran, 1);
    const b = take("b", 10);
    b.whenAdmitted(() => ran++);
    b.release();
    a.release();
    b.whenAdmitted(() => ran++);
    assert.equal(ran, 1);
  });
});
