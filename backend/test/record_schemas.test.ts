// The shared colour parser and record schemas on their own; Chromium's own CSS parser
// holds the parser to never take what a style would not read as a colour.

import assert from "node:assert/strict";
import fs from "node:fs";
import { describe, test } from "node:test";
import { chromium } from "playwright-core";
import { NAMED_COLORS, buttonSchema, colorChannels, pageGroupSchema, parseColor, profileSchema, toHexColor } from "../../schemas";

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

  test("the channels of a colour are the ones Chromium draws", { skip: !fs.existsSync(CHROMIUM) && `${CHROMIUM} is not installed` }, async () => {
    const more = [
      "hsl(0, 100%, 50%)", "hsl(60 100% 50%)", "hsl(200grad 30% 70% / 0.4)", "hsl(-90deg 80% 20%)", "hsl(3.5rad, 10%, 90%)",
      "hsl(0.75turn 100% 25% / 75%)", "hsla(400, 120%, -5%, 2)", "rgb(300, -20, 127.5)", "rgb(10% 20% 30% / 0)",
      "rgba(1 2 3 / 150%)", "#abc", "#abcd", "#0000", "TRANSPARENT",
    ];
    const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ["--no-sandbox", "--disable-gpu"] });
    try {
      const page = await browser.newPage();
      const inputs = [...COLOURS, ...NAMED_COLORS, ...more];
      const drawn: string[] = await page.evaluate((list) => {
        const web = globalThis as any;
        const el = web.document.createElement("div");
        web.document.body.append(el);
        return list.map((c) => {
          el.style.color = "";
          el.style.color = c;
          return web.getComputedStyle(el).color;
        });
      }, inputs);
      inputs.forEach((input, i) => {
        const channels = colorChannels(input);
        assert.ok(channels, input);
        const [r, g, b, a = 1] = (drawn[i].match(/-?[\d.]+(?:e-?\d+)?/g) ?? []).map(Number);
        const near = Math.abs(channels.r - r) <= 1 && Math.abs(channels.g - g) <= 1 && Math.abs(channels.b - b) <= 1 && Math.abs(channels.a - a) <= 0.01;
        assert.ok(near, `${input}: ${JSON.stringify(channels)} but Chromium draws ${drawn[i]}`);
      });
    } finally {
      await browser.close();
    }
  });

  test("a colour as the colour inputs write it", () => {
    const cases: Array<[unknown, string | null]> = [
      ["#3366cc", "#3366CC"],
      ["#3366CC80", "#3366CC80"],
      ["#fa0", "#FFAA00"],
      ["#fa08", "#FFAA0088"],
      ["red", "#FF0000"],
      ["transparent", "#00000000"],
      ["rgba(255, 0, 0, 0.5)", "#FF000080"],
      ["hsl(120 100% 25%)", "#008000"],
      ["url(x)", null],
      [7, null],
    ];
    for (const [input, hex] of cases) assert.equal(toHexColor(input), hex, String(input));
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
      ["group", { id: "g", name: "n".repeat(100), color: "#5588ff", pageIds: [] }, null],
      // Characters, not UTF-16 units: a hundred emoji fit, one more does not.
      ["group", { id: "g", name: "🎮".repeat(100), color: "#5588ff", pageIds: [] }, null],
      ["group", { id: "g", name: "🎮".repeat(101), color: "#5588ff", pageIds: [] }, "group.name must be at most 100 characters long"],
      ["group", { id: "g", name: 7, color: "#5588ff", pageIds: [] }, "group.name must be text"],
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
