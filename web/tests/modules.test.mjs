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
import { windowedReader } from "../page/worker.mjs";
import { grouped, translate, words } from "../page/texts.mjs";
import { kindsOf, verdictOf } from "../page/verdict.mjs";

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
    { file: "l.txt", severity: "note", repair: "replaced", message: "1 x U+2013 en dash replaced by - (U+002D)" },
    { file: "l.txt", contracts: 1, dataLines: 2, errors: 1, warnings: 1, summary: "1 contract, 2 data lines, 1 error, 1 warning" },
  ];
  const report = readReport(objects.map((object) => JSON.stringify(object)).join("\n") + "\n");
  assert.deepEqual(report.findings, objects.slice(0, 3));
  assert.deepEqual(report.notes, objects.slice(3, 5));
  assert.deepEqual(report.repairs, [objects[5]]);
  assert.equal(report.summary, "1 contract, 2 data lines, 1 error, 1 warning");
  assert.deepEqual(report.counts, objects[6]);
  assert.deepEqual(readReport(""), { findings: [], notes: [], repairs: [], summary: "" });
});

test("both languages have every word, and every label of the page is one", () => {
  assert.deepEqual(Object.keys(words.en).sort(), Object.keys(words.he).sort());
  const html = fs.readFileSync(path.join(web, "index.html"), "utf8");
  const labels = Array.from(html.matchAll(/data-t="(\w+)"/g), (found) => found[1]);
  assert.ok(labels.length > 10);
  assert.deepEqual(labels.filter((label) => !(label in words.he)), []);
});

test("the verdict and the primary action follow the tool's severities, repairs and rules", () => {
  const found = (rule, severity, fixable) => ({ line: 1, column: 1, rule, severity, fixable, message: rule });
  const counts = (errors, warnings) => ({ errors, warnings });
  const cases = [
    { about: "clean", report: { findings: [], counts: counts(0, 0) }, key: "ready", action: "encode" },
    { about: "all fixable", report: { findings: [found("not-ucs2", "error", true), found("look-alike", "warning", true)], counts: counts(1, 1) },
      key: "allFixable", count: 2, action: "repairAndEncode" },
    { about: "fixable and a warning left", report: { findings: [found("look-alike", "warning", true), found("not-in-table", "warning", false)], counts: counts(0, 2) },
      key: "readyWithWarnings", count: 1, action: "repairAndEncode" },
    { about: "only warnings left", report: { findings: [found("not-in-table", "warning", false)], counts: counts(0, 1) },
      key: "readyWithWarnings", count: 1, action: "encode" },
    { about: "an error the repair leaves", report: { findings: [found("not-ucs2", "error", true), found("visual-order", "error", false)], counts: counts(2, 0) },
      key: "notFixable", action: "repairOnly", blocking: 1 },
    { about: "a sheet", report: { findings: [found("csv-columns", "error", false), found("data-line-first", "error", false)], counts: counts(2, 0) },
      key: "sheet", action: "splitAndEncode", columns: true },
    { about: "tabs before numbers", report: { findings: [found("tab-before-number", "warning", false)], counts: counts(0, 1) },
      key: "sheet", action: "splitAndEncode", columns: true },
    { about: "unreadable", report: { findings: [], trouble: "contract-check: cannot read l.txt: Is a directory\n" },
      key: "unreadableList", reason: "contract-check: cannot read l.txt: Is a directory", action: null },
  ];
  for (const { about, report, key, count, reason, action, columns = false, blocking = 0 } of cases) {
    const verdict = verdictOf(report);
    assert.equal(verdict.key, key, about);
    assert.equal(verdict.values.count, count, about);
    assert.equal(verdict.values.reason, reason, about);
    assert.equal(verdict.action, action, about);
    assert.equal(verdict.columns, columns, about);
    assert.equal(verdict.blocking.length, blocking, about);
  }
});

test("a kind is a rule with the same words: its places in the list's order", () => {
  const at = (line, column, rule, message, severity = "warning") => ({ line, column, rule, message, severity });
  assert.deepEqual(kindsOf([at(1, 4, "trailing-space", "a space"), at(2, 1, "look-alike", "en dash"), at(3, 2, "trailing-space", "a space"),
                            at(3, 5, "look-alike", "maqaf"), at(4, 1, "look-alike", "en dash", "error")]), [
    { rule: "trailing-space", severity: "warning", message: "a space", places: [{ line: 1, column: 4 }, { line: 3, column: 2 }] },
    { rule: "look-alike", severity: "warning", message: "en dash", places: [{ line: 2, column: 1 }] },
    { rule: "look-alike", severity: "warning", message: "maqaf", places: [{ line: 3, column: 5 }] },
    { rule: "look-alike", severity: "error", message: "en dash", places: [{ line: 4, column: 1 }] },
  ]);
});

test("a count in the page's words: one of a thing, or the number", () => {
  for (const [language, count, text] of [["he", 1, "ועוד שורה אחת"], ["he", 2, "ועוד 2 שורות"], ["he", "2,700,000", "ועוד 2,700,000 שורות"],
                                         ["en", 1, "and one more line"], ["en", 7, "and 7 more lines"]]) {
    assert.equal(translate(language, "moreLines", { count }), text);
  }
  assert.equal(translate("he", "checking", { name: "רשימה.txt" }), "בודק את רשימה.txt…");
});

test("a count with its thousands grouped, as each language writes it", () => {
  for (const [count, text] of [[0, "0"], [7, "7"], [999, "999"], [1000, "1,000"], [12345, "12,345"], [100000, "100,000"],
                               [2700000, "2,700,000"], [1234567890, "1,234,567,890"]]) {
    assert.equal(grouped(count), text, String(count));
    for (const language of ["he", "en"]) {
      assert.equal(grouped(count), count.toLocaleString(language), `${count} in ${language}`);
    }
  }
});

test("a file read a window at a time gives its bytes as a read of all of them would", () => {
  const bytes = Uint8Array.from({ length: 25 }, (_, i) => i + 1);
  const windowSize = 10;
  // Reads made in turn on one reader, each [position, length], and the slices they take.
  const cases = [
    { about: "within the first window", reads: [[2, 5]], slices: 1 },
    { about: "across two windows", reads: [[8, 4]], slices: 2 },
    { about: "across three, to the end", reads: [[5, 20]], slices: 3 },
    { about: "past the end", reads: [[20, 10], [25, 4], [40, 1]], slices: 1 },
    { about: "of nothing", reads: [[3, 0]], slices: 0 },
    { about: "all of it a block at a time, each window read once", reads: [0, 3, 6, 9, 12, 15, 18, 21, 24].map((at) => [at, 3]), slices: 3 },
    { about: "back to a window read before", reads: [[12, 2], [1, 2], [13, 1]], slices: 3 },
  ];
  for (const { about, reads, slices } of cases) {
    let taken = 0;
    const reader = windowedReader(bytes.length, windowSize, (start, end) => {
      ++taken;
      return bytes.slice(start, end);
    });
    for (const [position, length] of reads) {
      const buffer = new Uint8Array(length + 2).fill(255);
      const count = reader.read(buffer, 1, length, position);
      const expected = bytes.subarray(position, position + length);
      assert.equal(count, expected.length, `${about}: ${position}+${length}`);
      assert.deepEqual(buffer.subarray(1, 1 + count), expected, `${about}: ${position}+${length}`);
      assert.ok(buffer.subarray(1 + count).every((byte) => byte === 255), `${about}: nothing written past what was read`);
      assert.ok(reader.held() <= windowSize, about);
    }
    assert.equal(taken, slices, about);
  }
  // A file that became shorter than its size ends where its bytes do.
  const shortened = windowedReader(bytes.length, windowSize, (start, end) => bytes.slice(start, Math.min(end, 14)));
  const buffer = new Uint8Array(25);
  assert.equal(shortened.read(buffer, 0, 25, 0), 14);
  assert.deepEqual(buffer.subarray(0, 14), bytes.subarray(0, 14));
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
