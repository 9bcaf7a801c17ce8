// The page's modules without a browser: reading contract-check's JSON, the page's words, and
// the join of the modules into page.js, the one script a page opened from file:// can load.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import vm from "node:vm";
import { createRequire } from "node:module";
import { readReport } from "../page/core.mjs";
import { words } from "../page/texts.mjs";

const require = createRequire(import.meta.url);
const { bundle } = require("../bundle.js");
const web = path.dirname(path.dirname(new URL(import.meta.url).pathname));

test("a report in JSON: findings and notes at a place in the table, other notes apart, the summary", () => {
  const objects = [
    { file: "l.txt", line: 1, column: 1, severity: "error", rule: "not-ucs2", message: "not UCS-2", fixable: true },
    { file: "l.txt", line: 2, column: 4, severity: "warning", rule: "look-alike", message: "en dash", fixable: true },
    { file: "l.txt", line: 3, column: 1, severity: "note", rule: "kept", message: "left as it is", fixable: false },
    { file: "l.txt", severity: "note", rule: "unlisted", message: "5 more findings of this kind not listed" },
    { file: "l.txt", line: 0, column: 0, severity: "note", rule: "unlisted", message: "2 more" },
    { file: "l.txt", contracts: 1, dataLines: 2, errors: 1, warnings: 1, summary: "1 contract, 2 data lines, 1 error, 1 warning" },
  ];
  const report = readReport(objects.map((object) => JSON.stringify(object)).join("\n") + "\n");
  assert.deepEqual(report.findings, objects.slice(0, 3));
  assert.deepEqual(report.notes, objects.slice(3, 5));
  assert.equal(report.summary, "1 contract, 2 data lines, 1 error, 1 warning");
  assert.deepEqual(readReport(""), { findings: [], notes: [], summary: "" });
});

test("both languages have every word, and every label of the page is one", () => {
  assert.deepEqual(Object.keys(words.en).sort(), Object.keys(words.he).sort());
  const html = fs.readFileSync(path.join(web, "index.html"), "utf8");
  const labels = Array.from(html.matchAll(/data-t="(\w+)"/g), (found) => found[1]);
  assert.ok(labels.length > 10);
  assert.deepEqual(labels.filter((label) => !(label in words.he)), []);
});

// Writes the modules, each name: text, into a new folder; the path of the first.
function modules(files) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "page-modules-"));
  for (const [name, text] of Object.entries(files)) {
    fs.writeFileSync(path.join(dir, name), text);
  }
  return path.join(dir, Object.keys(files)[0]);
}

test("the joined script runs each module once, after what it imports, each with its own names", () => {
  const entry = modules({
    "main.mjs": 'import { count as counted, ran } from "./count.mjs";\nimport { twice } from "./twice.mjs";\n' +
                "const secret = 1;\nran.push(`main ${counted(2)} ${twice(3)} ${secret}`);\nglobalThis.ran = ran;\n",
    "count.mjs": "const secret = 10;\nexport const ran = [\"count\"];\nexport function count(n) {\n  return n + secret;\n}\n",
    "twice.mjs": 'import { count, ran } from "./count.mjs";\nconst secret = 100;\nran.push("twice");\n' +
                 "export const twice = (n) => count(n) * 2 + secret;\n",
  });
  const script = bundle(entry);
  assert.match(script, /^\/\/ Made by web\/bundle\.js/);
  const context = vm.createContext({});
  vm.runInContext(script, context);
  assert.deepEqual(Array.from(context.ran), ["count", "twice", "main 12 126 1"]);
  // Nothing of the modules is left global but what one put there itself.
  assert.equal(vm.runInContext("typeof count + typeof secret + typeof twice", context), "undefinedundefinedundefined");
});

test("the join refuses what it cannot join, and names the place", () => {
  const cases = [
    { files: { "a.mjs": "export default 1;\n" }, message: /a\.mjs:1: only/ },
    { files: { "a.mjs": "const one = 1;\nexport { one };\n" }, message: /a\.mjs:2: only/ },
    { files: { "a.mjs": 'import {\n  b,\n} from "./b.mjs";\n', "b.mjs": "export const b = 1;\n" }, message: /a\.mjs:1: only/ },
    { files: { "a.mjs": 'import { b } from "./b.mjs";\n', "b.mjs": 'import { a } from "./a.mjs";\nexport const b = 1;\n' },
      message: /a\.mjs: imports itself/ },
  ];
  for (const { files, message } of cases) {
    assert.throws(() => bundle(modules(files)), message, Object.keys(files).join(" "));
  }
});
