// The shared colour parser and record schemas on their own; Chromium's own CSS parser
// holds the parser to never take what a style would not read as a colour.

import assert from "node:assert/strict";
import fs from "node:fs";
import { describe, test } from "node:test";
import { chromium } from "playwright-core";
import { NAMED_COLORS, buttonSchema, pageGroupSchema, parseColor, profileSchema } from "../../schemas";

const CHROMIUM = "/usr/bin/chromium";

const COLOURS: string[] = [
  "#fff",
  "#FFFA",
  "#3366CC",
  "#3366cc80",
  " #5588FF ",
  "red",
  "RebeccaPurple",
  "transparent",
  "rgb(255, 0, 0)",
  "rgba(255,0,0,0.5)",
  "rgb(100%, 0%, 50%)",
  "rgb(255 0 0)",
  "rgb(255 0 0 / 50%)",
  "rgba(0 0 0 / .25)",
  "hsl(120, 50%, 50%)",
  "hsla(120deg, 50%, 50%, 0.3)",
  "hsl(0.5turn 40% 60% / 1)",
  "RGB(1,2,3)",
  "hsl(120 50 50)",
  "rgb(1e2, 2, 3)",
  "rgb(+1 -2 3.5)",
  "rgb(1% 2 3)",
  "rgba(1,2,3,50%)",
  "hsl(1rad,2%,3%)",
  "rgb(.5,.5,.5)",
  "rgb(1\t2\t3)",
];

const NOT_COLOURS: unknown[] = [
  "red;background:url(https://evil.example/x.png)",
  "url(https://bucket.s3.amazonaws.com/x)",
  "red url(x)",
  "var(--accent)",
  "expression(alert(1))",
  "rgb(1, 2, 3);color:blue",
  "rgb(1, 2)",
  "rgb(1 2 3 4)",
  "rgb(1, 2, 3, 4, 5)",
  "rgb(1, 2 3)",
  "rgb(1 2 3 /)",
  "rgb(calc(1), 2, 3)",
  "rgb(1, 2%, 3)",
  "hsl(120, 50, 50)",
  "rgb(a, b, c)",
  "rgb(5.,1,1)",
  "#12345",
  "#ggg",
  "#",
  "red !important",
  "\\72 ed",
  '"red"',
  "currentColor",
  "inherit",
  "notacolour",
  "",
  "   ",
  `#${"a".repeat(200)}`,
  null,
  5,
  { value: "red" },
];

describe("colours", () => {
  test("what CSS calls a colour is taken, trimmed; anything more or else is not", () => {
    for (const c of COLOURS) assert.equal(parseColor(c), c.trim(), c);
    for (const c of NOT_COLOURS) assert.equal(parseColor(c), null, String(c));
    assert.equal(NAMED_COLORS.size, 148);
  });

  test("Chromium reads every colour the parser takes as a colour", { skip: !fs.existsSync(CHROMIUM) && `${CHROMIUM} is not installed` }, async () => {
    const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ["--no-sandbox", "--disable-gpu"] });
    try {
      const page = await browser.newPage();
      const taken = [...COLOURS, ...NAMED_COLORS].filter((c) => parseColor(c) !== null);
      const refused = await page.evaluate((list) => list.filter((c) => !(globalThis as any).CSS.supports("color", c)), taken);
      assert.deepEqual(refused, []);
    } finally {
      await browser.close();
    }
  });
});

describe("record schemas", () => {
  test("name the field that is wrong, by its path", () => {
    const cases: Array<[string, unknown, string | null]> = [
      ["group", { id: "g", name: "G", color: "#5588ff", pageIds: ["p1"] }, null],
      ["group", "x", "group must be a page group {id, name, color, pageIds}"],
      ["group", { id: "g", name: "G", color: "#5588ff" }, "group.pageIds is required"],
      ["group", { id: "g", name: "G", color: "#5588ff", pageIds: "abc" }, "group.pageIds must be a list"],
      ["group", { id: "g", name: "G", color: "#5588ff", pageIds: [1] }, "group.pageIds[0] must be text"],
      ["group", { id: "g", name: "G", color: "url(x)", pageIds: [] }, "group.color must be a colour"],
    ];
    for (const [at, value, problem] of cases) assert.equal(pageGroupSchema.problem(value, at), problem, JSON.stringify(value));
  });

  test("a change set is checked field by field; nested records whole", () => {
    const cases: Array<[Record<string, unknown>, string | null]> = [
      [{ name: "Stream" }, null],
      [{ pageGroups: [null] }, "pageGroups[0] must be a page group {id, name, color, pageIds}"],
      [{ triggers: [{ type: "process", processName: "obs.exe" }] }, "triggers[0].onExit is required"],
      [{ screensaverIdleTimeoutMinutes: 3 }, "screensaverIdleTimeoutMinutes must be one of null, 1, 2, 5, 10"],
      [{ marketplace: null }, null],
      [{ pinnedButtons: ["b1", { buttonId: "b2", sourcePlacementSize: { width: "1" } }] }, "pinnedButtons[1].sourcePlacementSize.width must be a number"],
    ];
    for (const [changes, problem] of cases) assert.equal(profileSchema.changesProblem(changes), problem, JSON.stringify(changes));

    const buttonCases: Array<[Record<string, unknown>, string | null]> = [
      [{ labelTemplate: "{obs.scene}", label: "Live" }, null],
      [{ labelTemplate: 5 }, "labelTemplate must be text"],
      [{ label: { text: "x" } }, "label must be text"],
      [{ background: { type: "color", value: "red;background:url(https://evil.example)" } }, "background.value must be a colour"],
      [{ background: { type: "image", value: "https://icons.example/a.png" } }, null],
      [{ toggleButtonB: { borderColor: "url(x)" } }, "toggleButtonB.borderColor must be a colour"],
      [{ cropInset: { top: 1, bottom: 1, left: 1 } }, "cropInset.right is required"],
    ];
    for (const [changes, problem] of buttonCases) assert.equal(buttonSchema.changesProblem(changes), problem, JSON.stringify(changes));
  });
});
