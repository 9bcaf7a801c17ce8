// The page in headless Chromium, opened from file://: for every list of the table, what the
// page shows and lets download must be what the Linux tools print and write for that list,
// byte for byte. Every view is photographed at a desktop and at a phone width.
//
// CE_PAGE_DIR: the built page (index.html and its scripts); CE_TOOLS_DIR: the folder with
// the Linux contract-encoder, contract-check and contract-dump; CE_SCREENSHOTS: where the
// screenshots go (a new scratch folder when unset).
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const { launchBrowser } = require("./browser");

const root = path.resolve(__dirname, "..", "..");
const pageDir = path.resolve(process.env.CE_PAGE_DIR ?? path.join(root, "build", "web-build", "web"));
const toolsDir = path.resolve(process.env.CE_TOOLS_DIR ?? path.join(root, "build"));
const shots = process.env.CE_SCREENSHOTS ?? fs.mkdtempSync(path.join(os.tmpdir(), "page-shots-"));
fs.mkdirSync(shots, { recursive: true });

const ucs2 = (text) => Buffer.concat([Buffer.from([0xfe, 0xff]), Buffer.from(text, "utf16le").swap16()]);

// The Office files of the C++ tests, written by Debian's python3 and its libraries for them.
const officeDir = fs.mkdtempSync(path.join(os.tmpdir(), "page-office-"));
const officeRun = spawnSync("/usr/bin/python3", [path.join(root, "tests", "office_fixtures.py"), officeDir]);
assert.equal(officeRun.status, 0, `tests/office_fixtures.py: ${officeRun.stderr}`);
const officeFile = (name) => fs.readFileSync(path.join(officeDir, name));

// The verdicts the page gives, and its primary button's words, by the kind of list.
const verdicts = {
  ready: ["הרשימה מוכנה כמו שהיא: אפשר ליצור ממנה contracts.bin.", "צור contracts.bin"],
  fixable: (count) => [count === 1 ? "ברשימה בעיה אחת, והתיקון מתקן אותה." : `ברשימה ${count} בעיות, והתיקון מתקן את כולן.`, "תקן וצור contracts.bin"],
  warnings: (count) => [`אפשר ליצור מהרשימה contracts.bin. יש בה ${count} אזהרות שהתיקון לא משנה; כדאי לעבור עליהן.`, "צור contracts.bin"],
  sheet: ["הרשימה היא גיליון של כמה עמודות. הפיצול הופך כל שורה לשורת שם ולשורות נתונים, בלי שורת הכותרת; כך ייראו השורות הראשונות:",
          "פצל, תקן וצור contracts.bin"],
  blocked: ["התיקון לא יכול לתקן את כל הבעיות ברשימה, ולכן לא ייווצר ממנה contracts.bin. יש לתקן בתוכנה שממנה באה הרשימה:",
            "תקן את מה שאפשר"],
};
const notMade = (count) => count === 1
  ? "אחרי התיקון נשארה ברשימה שגיאה אחת, ולכן לא נוצר contracts.bin. הרשימה המתוקנת זמינה להורדה; את מה שנשאר יש לתקן בתוכנה שממנה באה הרשימה."
  : `אחרי התיקון נשארו ברשימה ${count} שגיאות, ולכן לא נוצר contracts.bin. הרשימה המתוקנת זמינה להורדה; את מה שנשאר יש לתקן בתוכנה שממנה באה הרשימה.`;
const made = "הקובץ contracts.bin נוצר והורד.";

// The lists, as a user would drop them, with the verdict the page gives, and what one press
// of its primary button makes: contracts.bin from the list as it is ("list"), from the list
// repaired ("fixed"), or none, with the sentence that ends the run.
const lists = [
  { name: "contracts.txt", bytes: fs.readFileSync(path.join(root, "examples", "contracts.txt")),
    verdict: verdicts.ready, makes: "list", ends: made },
  {
    // Look-alikes and invisible characters, as a word processor leaves them, in UTF-8.
    name: "look-alikes.txt",
    bytes: Buffer.from("כהן\u200f משה\n4821\u20130051234 ש\u05f4ח\n\u202bלוי\u00a0שרה\u202c\n" +
                       "8104\u05be0009981 ש\u05f3ח\n  1200-0000750\n", "utf8"),
    verdict: verdicts.fixable(10), makes: "fixed", ends: made,
  },
  {
    // Characters the table lacks and look-alikes cannot stand for: the encoder writes 255.
    // A Hebrew name with a space, as office lists are called.
    name: "חוזים 2024.txt",
    bytes: ucs2("Cohen משה\r\n4821-0051234 €\r\nלוי 😀\r\n3310-0042007\r\n"),
    verdict: verdicts.warnings(3), makes: "list", ends: made,
  },
  {
    // Saved by an old Windows program in its Hebrew code page: check reads it, --fix
    // converts it, the encoder refuses it.
    name: "windows-1255.txt",
    bytes: Buffer.from([0xeb, 0xe4, 0xef, 0x20, 0xee, 0xf9, 0xe4, 0x0d, 0x0a, 0x34, 0x38, 0x32, 0x31,
                        0x2d, 0x30, 0x30, 0x35, 0x31, 0x32, 0x33, 0x34, 0x20, 0xf9, 0x22, 0xe7, 0x0d, 0x0a]),
    verdict: verdicts.fixable(1), makes: "fixed", ends: made,
  },
  // A list that begins with a data line: the encoder fails and writes nothing.
  { name: "data-first.txt", bytes: ucs2("4821-0051234\r\nכהן משה\r\n"), verdict: verdicts.blocked, makes: null, ends: notMade(1) },
  // A list ending in the middle of a character.
  { name: "odd.txt", bytes: Buffer.concat([ucs2("כהן\r\n1"), Buffer.from([0x00])]), verdict: verdicts.fixable(1), makes: "fixed", ends: made },
  {
    // A sheet saved by Excel as CSV with semicolons, a header row first.
    name: "sheet.csv", bytes: Buffer.from("שם;חוזה;טלפון\r\nכהן משה;4821-0051234;03-5551234\r\nלוי שרה;8104-0009981;\r\n", "utf8"),
    columns: true, verdict: verdicts.sheet, makes: "fixed", ends: made,
  },
  {
    // A sheet whose first cells are numbers: split, it begins with a data line.
    name: "numbers-first.csv", bytes: Buffer.from("1200-0000750;כהן משה;x\r\n8104-0009981;לוי שרה;y\r\n", "utf8"),
    columns: true, verdict: verdicts.sheet, makes: null, ends: notMade(1),
  },
  // Hebrew stored in visual order, each line reversed, as old DOS programs kept it.
  { name: "visual.txt", bytes: ucs2("הש ןהכ\r\n4321500-1284\r\nהרש יול\r\n"), verdict: verdicts.blocked, makes: null, ends: notMade(1) },
  // A workbook, a spreadsheet and a document: the encoder reads none of them, so one press
  // makes contracts.bin from the list --fix writes of each.
  ...["list.xlsx", "list.ods", "list.docx"].map((name) => ({ name, bytes: officeFile(name), verdict: verdicts.ready, makes: "fixed", ends: made })),
];

// What the Linux tools print and write for a list, run in a scratch folder as a user would:
// the check, the repair (with --columns for a sheet), the encoder on the list as it is and on
// the repaired list.
function linux(list, columns = false) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "page-linux-"));
  try {
    fs.writeFileSync(path.join(dir, list.name), list.bytes);
    const tool = (name, args) => {
      const run = spawnSync(path.join(toolsDir, name), args, { cwd: dir, stdio: ["ignore", "pipe", "pipe"] });
      return { status: run.status, out: run.stdout.toString(), err: run.stderr.toString() };
    };
    const take = (file) => {
      const at = path.join(dir, file);
      const bytes = fs.existsSync(at) ? fs.readFileSync(at) : null;
      fs.rmSync(at, { force: true });
      return bytes;
    };
    const fixed = list.name.replace(/\.[^.]*$/, "") + ".fixed.txt";
    const result = {
      check: tool("contract-check", [list.name]),
      json: tool("contract-check", ["--format", "json", "--lang", "he", list.name]),
      encode: tool("contract-encoder", [list.name]),
      fixed,
    };
    result.bin = take("contracts.bin");
    result.fix = tool("contract-check", [list.name, "--fix", fixed, ...(columns ? ["--columns"] : [])]);
    result.repaired = fs.existsSync(path.join(dir, fixed)) ? fs.readFileSync(path.join(dir, fixed)) : null;
    if (result.repaired) {
      result.encodeFixed = tool("contract-encoder", [fixed]);
      result.fixedBin = take("contracts.bin");
    }
    if (result.bin) {
      fs.writeFileSync(path.join(dir, "contracts.bin"), result.bin);
      result.info = tool("contract-dump", ["--info", "contracts.bin"]);
      result.dump = tool("contract-dump", ["contracts.bin"]);
    }
    return result;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

let browser;
const requests = [];

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  fs.rmSync(officeDir, { recursive: true, force: true });
  console.log(`# screenshots in ${shots}`);
});

// A fresh page at a window size, with every request it makes recorded; workerTail, when
// given, is script put after the Worker's own.
async function openPage(width = 1366, height = 768, workerTail = "") {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width, height } });
  context.on("request", (request) => requests.push(request.url()));
  if (workerTail) {
    await context.addInitScript((tail) => {
      const Made = window.Blob;
      window.Blob = class extends Made {
        constructor(parts, options) {
          super(typeof parts?.[0] === "string" && parts[0].includes("const createTools") ? [...parts, tail] : parts, options);
        }
      };
    }, workerTail);
  }
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(pathToFileURL(path.join(pageDir, "index.html")).href);
  await page.waitForSelector("body[data-ready]");
  return { page, context, errors };
}

async function drop(page, name, bytes) {
  await page.setInputFiles("#file", { name, mimeType: "application/octet-stream", buffer: Buffer.from(bytes) });
}

async function downloaded(page, click) {
  const [download] = await Promise.all([page.waitForEvent("download"), click()]);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

// contract-check's findings in JSON, a row for each kind: the same rule with the same words.
function kindsIn(json) {
  const kinds = new Map();
  for (const found of json.split("\n").filter(Boolean).map((line) => JSON.parse(line)).filter((object) => object.line > 0)) {
    const key = `${found.rule} ${found.message}`;
    kinds.set(key, { severity: found.severity, message: found.message, rule: found.rule, count: (kinds.get(key)?.count ?? 0) + 1 });
  }
  return Array.from(kinds.values());
}

// The changed lines are drawn after contracts.bin is offered.
const changesDrawn = (page) => page.waitForSelector("#repair-view .changes:not([hidden]), #repair-view .unchanged:not([hidden])");

const shown = (page, selector) => page.$$eval(selector, (cells) => cells.map((cell) => cell.textContent));
const severities = { error: "שגיאה", warning: "אזהרה", note: "הערה" };

for (const list of lists) {
  test(`${list.name}: the verdict, and one press makes what the Linux tools make`, async () => {
    const expected = linux(list, list.columns);
    const { page, context, errors } = await openPage();
    const stem = list.name.replace(/\.\w+$/, "");
    await drop(page, list.name, list.bytes);
    await page.waitForSelector("#list-view:not([hidden])");

    // The verdict, said in the live region too, with focus on it; the primary button.
    const [verdict, action] = list.verdict;
    assert.equal(await page.textContent("#list-view .verdict"), verdict);
    assert.equal(await page.textContent("#status"), verdict);
    assert.ok(await page.evaluate(() => document.activeElement.classList.contains("verdict")));
    assert.equal(await page.textContent("#primary"), action);

    // The findings: a row for each kind, with its count, words and severity.
    const rows = await page.$$eval(".findings tbody tr", (trs) => trs.map((tr) =>
      [tr.querySelector(".badge").textContent, Number(tr.querySelector(".count").textContent), tr.querySelector(".message").textContent]));
    assert.deepEqual(rows, kindsIn(expected.json.out).map((kind) => [severities[kind.severity], kind.count, `${kind.message} ${kind.rule}`]));
    // The tool's words are Hebrew: every finding, and the summary.
    const inHebrew = async (selector) => {
      for (const [text, lang] of await page.$$eval(selector, (all) => all.map((one) => [one.textContent, one.lang]))) {
        assert.match(text, /[\u05d0-\u05ea]/, text);
        assert.equal(lang, "he", text);
      }
    };
    await inHebrew("#list-view .findings .message, #list-view .summary");
    await page.screenshot({ path: path.join(shots, `${stem}-findings.png`), fullPage: true });

    // One press: the repair where the list needs one, then contracts.bin, or the reason
    // there is none.
    let downloads = 0;
    page.on("download", () => ++downloads);
    const bin = list.makes === "list" ? expected.bin : list.makes === "fixed" ? expected.fixedBin : null;
    if (bin) {
      const got = await downloaded(page, () => page.click("#primary"));
      assert.equal(got.name, "contracts.bin");
      assert.deepEqual(got.bytes, bin);
    } else {
      await page.click("#primary");
    }
    await page.waitForFunction((ends) => document.querySelector("#status").textContent === ends, list.ends);
    assert.equal(downloads, bin ? 1 : 0);
    assert.equal(await page.isVisible("#encode-view"), bin !== null);
    if (list.makes === "fixed" || !bin) {
      // The repaired list can be downloaded, with --fix's bytes.
      const repaired = await downloaded(page, () => page.click("#download-repaired"));
      assert.equal(repaired.name, expected.fixed);
      assert.deepEqual(repaired.bytes, expected.repaired);
    }
    await inHebrew("#repair-view .repairs li, #repair-view .left .message, #list-view .blocking li");
    if (bin) {
      // The encoder's transcript, without the wait for a key, each line explained.
      const transcript = (list.makes === "list" ? expected.encode : expected.encodeFixed).out;
      assert.equal(await page.$$eval("#encode-view .said .english", (lines) => lines.map((line) => line.textContent + "\n").join("")),
                   transcript.slice(0, transcript.indexOf(" Press any key")).trimEnd() + "\n");
      assert.equal(await page.textContent("#encode-view .said:last-child .meaning"), "ההמרה הצליחה.");
    }
    await page.screenshot({ path: path.join(shots, `${stem}-${bin ? "made" : "not-made"}.png`), fullPage: true });
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test("a kind's row marks the character of its first place, and opens to every place", async () => {
  const { page, context } = await openPage();
  await drop(page, lists[1].name, lists[1].bytes);
  await page.waitForSelector("#list-view:not([hidden])");
  const marks = await shown(page, ".findings tbody tr td.places > .text mark");
  // Line 1 column 1 is the first letter; then the right-to-left mark, the en dash, the
  // gershayim, the embedding, the no-break space, the pop, the maqaf, the geresh, a space.
  assert.deepEqual(marks, ["כ", "U+200F", "\u2013", "\u05f4", "U+202B", "U+00A0", "U+202C", "\u05be", "\u05f3", " "]);
  // The line keeps its other invisible characters visible too, right to left.
  assert.deepEqual(await shown(page, ".findings tbody tr:nth-child(5) td.places > .text .shown"), ["U+202B", "U+00A0", "U+202C"]);
  assert.equal(await page.getAttribute(".findings tbody tr:nth-child(5) td.places > .text", "dir"), "rtl");
  assert.equal(await page.textContent(".findings tbody tr:first-child .first"), "שורה 1:1");

  // The repair marks what changed in each line: before, what went; after, what came.
  await page.click("#primary");
  await changesDrawn(page);
  const changed = await page.$$eval(".changes tbody tr", (trs) => trs.map((tr) =>
    ["before", "after"].map((side) => Array.from(tr.querySelectorAll(`.${side} mark`), (mark) => mark.textContent))));
  assert.deepEqual(changed, [[["U+200F"], []], [["\u2013", "\u05f4"], ["-", "\""]],
                             [["U+202B", "U+00A0", "U+202C"], [" "]], [["\u05be", "\u05f3"], ["-", "'"]],
                             [["  "], []]]);
  await context.close();
});

test("235 findings of a Windows-1255 list are a row for each kind, each opening to its places", async () => {
  // A list in Hebrew ANSI with a trailing space and a look-alike on many lines.
  const lines = [];
  for (let i = 0; i < 120; ++i) {
    lines.push(Buffer.from([0xeb, 0xe4, 0xef, 0x20, 0xee, 0xf9, 0xe4, 0x20, 0x0d, 0x0a]),
               Buffer.from(`4821-00${String(i).padStart(5, "0")}\x96\r\n`, "latin1"));
  }
  const list = { name: "ansi.txt", bytes: Buffer.concat(lines) };
  const expected = linux(list);
  const { page, context } = await openPage();
  await drop(page, list.name, list.bytes);
  await page.waitForSelector("#list-view:not([hidden])");
  const kinds = kindsIn(expected.json.out);
  const total = kinds.reduce((sum, kind) => sum + kind.count, 0);
  assert.ok(total > 200, `${total} findings`);
  const rows = await page.$$eval(".findings tbody tr", (trs) => trs.length);
  assert.equal(rows, kinds.length);
  assert.ok(rows <= 12, `${rows} rows`);
  // A row names its first three places, and opens to every one, each line with its mark.
  const row = ".findings tbody tr:nth-child(2)";
  assert.match(await page.textContent(`${row} .first`), /^שורה \d+:\d+, \d+:\d+, \d+:\d+ ועוד \d+$/);
  await page.click(`${row} summary`);
  assert.equal(await page.$$eval(`${row} ol.every li`, (lis) => lis.length), kinds[1].count);
  assert.equal(await page.$$eval(`${row} ol.every li mark`, (marks) => marks.length), kinds[1].count);
  await page.screenshot({ path: path.join(shots, "kinds.png"), fullPage: false });
  await context.close();
});

// Repairs the list shown; the rows of changed lines: the line's number, before and after.
async function repairedRows(page) {
  await page.click("#primary");
  await changesDrawn(page);
  return page.$$eval(".changes tbody tr", (trs) =>
    trs.map((tr) => [".number", ".before", ".after"].map((cell) => tr.querySelector(cell).textContent)));
}

test("a carriage return alone ends a line, as contract-check counts lines, in the findings and the repair", async () => {
  const { page, context } = await openPage();
  // Line 1 ends in a carriage return alone, line 2 in CR LF, line 3 in LF.
  await drop(page, "lone-cr.txt", ucs2("כהן משה  \r1200-0000750\r\nלוי\u00a0שרה\n8104-0009981\n"));
  await page.waitForSelector("#list-view:not([hidden])");
  const rows = await page.$$eval(".findings tbody tr", (trs) =>
    trs.map((tr) => [tr.querySelector(".first").textContent, tr.querySelector("td.places > .text").textContent]));
  assert.deepEqual(rows, [["שורה 1:8", "כהן משה  "], ["שורה 1:10", "כהן משה  "], ["שורה 3:4", "לויU+00A0שרה"]]);

  // Only the two lines --fix changed, each beside itself; a changed line end by its codes.
  const changed = await repairedRows(page);
  assert.deepEqual(changed, [["1", "כהן משה  U+000D", "כהן משהU+000DU+000A"], ["3", "לויU+00A0שרה", "לוי שרה"]]);
  await context.close();
});

test("a workbook's changed lines are named by their cells, as its findings are", async () => {
  const { page, context } = await openPage();
  await drop(page, "strings.xlsx", officeFile("strings.xlsx"));
  await page.waitForSelector("#list-view:not([hidden])");
  assert.equal(await page.textContent(".findings tbody tr:first-child .first"), "חוזים!A2");
  const changed = await repairedRows(page);
  assert.equal(changed[0][0], "חוזים!A2");
  assert.equal(await page.textContent(".changes thead th:first-child"), "איפה");
  await context.close();
});

test("a line --fix breaks in two is shown beside both lines, and the lines after it beside themselves", async () => {
  const { page, context } = await openPage();
  // A line separator from a web page, and two files joined without a line break between.
  await drop(page, "split.txt", ucs2("כהן משה\r\nלוי\u2028שרה\r\n8104-0009981\ufeffאבג\r\n1200-0000750\r\n"));
  await page.waitForSelector("#list-view:not([hidden])");
  const changed = await repairedRows(page);
  assert.deepEqual(changed, [["2", "לויU+2028שרה", "לויU+000DU+000Aשרה"],
                             ["3", "8104-0009981U+FEFFאבג", "8104-0009981U+000DU+000Aאבג"]]);
  await context.close();
});

test("the lines beside the repair are --fix's own, where it left a line as it was", async () => {
  const { page, context, errors } = await openPage();
  // Broken at its line separator, the first line would make the list begin with a data line:
  // --fix leaves it whole, and only the second line changes.
  await drop(page, "kept.txt", ucs2("\u20284821-0051234\r\nכהן משה\u200f\r\n1200-0000750\r\n"));
  await page.waitForSelector("#list-view:not([hidden])");
  const changed = await repairedRows(page);
  assert.deepEqual(changed, [["2", "כהן משהU+200F", "כהן משה"]]);
  assert.deepEqual(errors, []);
  await context.close();
});

test("the repaired list is named as contract-check names it, a name without an extension too", async () => {
  const { page, context } = await openPage();
  for (const [name, fixed] of [["list.csv", "list.fixed.txt"], ["רשימה", "רשימה.fixed.txt"], [".list", ".list.fixed.txt"]]) {
    await drop(page, name, ucs2("כהן\u00a0משה\r\n"));
    await page.waitForFunction((shown) => !document.querySelector("#list-view").hidden &&
                                          document.querySelector("#list-view .file-name").textContent === shown, name);
    await page.click("#primary");
    await page.waitForSelector("#repair-view:not([hidden])");
    // The name offered; the browser may still take a leading dot off the file it saves.
    assert.equal(await page.getAttribute("#download-repaired", "download"), fixed, name);
  }
  await context.close();
});

test("a sheet shows its first rows before the split and after, the header row left out", async () => {
  const sheet = lists.find((list) => list.columns);
  const { page, context } = await openPage();
  await drop(page, sheet.name, sheet.bytes);
  await page.waitForSelector("#list-view .split:not([hidden])");
  const [before, after] = await page.$$eval(".split-lines tbody td", (tds) => tds.map((td) => Array.from(td.querySelectorAll("li"), (li) => li.textContent)));
  assert.deepEqual(before, ["שם;חוזה;טלפון", "כהן משה;4821-0051234;03-5551234", "לוי שרה;8104-0009981;"]);
  // As --fix --columns writes it: an empty line where the header row was.
  assert.deepEqual(after, ["", "כהן משה", "4821-0051234", "03-5551234", "לוי שרה", "8104-0009981"]);
  assert.equal(await page.textContent(".split-lines caption"), "השורות הראשונות של הגיליון, לפני הפיצול ואחריו");
  await page.screenshot({ path: path.join(shots, "sheet.png"), fullPage: true });
  await context.close();
});

// Every run that cannot end in contracts.bin ends in a Hebrew sentence, in the live region,
// with no button left that would fail again.
const troubles = [
  {
    // Russian in KOI8-R, a code page the tools do not read.
    about: "a list in no known encoding, its repair",
    name: "koi8.txt", bytes: Buffer.from([0xf0, 0xd2, 0xc9, 0xd7, 0xc5, 0xd4, 0x20, 0xcd, 0xc9, 0xd2, 0x0d, 0x0a, 0x34, 0x38, 0x0d, 0x0a]), press: true,
    ends: "לא ניתן לתקן את הרשימה, ולא נוצר contracts.bin: הקידוד שלה לא ידוע. שמרו אותה שוב בתוכנה שממנה באה, כ\"טקסט Unicode\" או כ-UTF-8, ובחרו אותה שוב.",
  },
  {
    about: "a picture",
    name: "תמונה.png", bytes: Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), Buffer.alloc(200, 0x9c)]), press: true,
    ends: "לא ניתן לתקן את הרשימה, ולא נוצר contracts.bin: הקידוד שלה לא ידוע. שמרו אותה שוב בתוכנה שממנה באה, כ\"טקסט Unicode\" או כ-UTF-8, ובחרו אותה שוב.",
  },
  // --fix writes nothing of it, and its error says why.
  {
    about: "a file of 0 bytes", name: "empty.txt", bytes: Buffer.alloc(0), press: true,
    ends: "לא ניתן לתקן את הרשימה, ולא נוצר contracts.bin: הרשימה ריקה: contract-encoder נעצר בהודעה \"empty.txt is not it UC2-BE-BOM format\"; כתבו בה את החוזים, או בדקו שזה הקובץ הנכון",
  },
];

for (const trouble of troubles) {
  test(`${trouble.about}: a Hebrew sentence ends the run, and no contracts.bin`, async () => {
    const { page, context, errors } = await openPage();
    let downloads = 0;
    page.on("download", () => ++downloads);
    await drop(page, trouble.name, trouble.bytes);
    await page.waitForSelector("#list-view:not([hidden])");
    assert.equal(await page.textContent("#list-view .verdict"), verdicts.blocked[0]);
    await page.click("#primary");
    await page.waitForFunction((ends) => document.querySelector("#status").textContent === ends, trouble.ends);
    assert.equal(await page.getAttribute("#status", "class"), "trouble");
    assert.equal(await page.isVisible("#primary"), false);
    assert.equal(await page.isVisible("#encode-view"), false);
    assert.equal(downloads, 0);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test("a module that aborts ends the run in a sentence, and the next list finds the tools working", async () => {
  // The Worker's script, made to abort on the first check, as the browser stops a module out
  // of memory.
  const { page, context } = await openPage(1366, 768,
    "const served = self.onmessage;\nself.onmessage = (event) => {\n" +
    "  if (event.data.call === \"check\" && event.data.args[0] === \"look-alikes.txt\") { throw new WebAssembly.RuntimeError(\"Aborted(OOM)\"); }\n" +
    "  return served(event);\n};\n");
  await drop(page, lists[1].name, lists[1].bytes);
  await page.waitForFunction(() => document.querySelector("#status").textContent.startsWith("הפעולה נעצרה באמצע"));
  assert.equal(await page.getAttribute("#status", "class"), "trouble");
  assert.equal(await page.isVisible("#list-view"), false);
  await drop(page, lists[0].name, lists[0].bytes);
  await page.waitForSelector("#list-view:not([hidden])");
  assert.equal(await page.textContent("#list-view .verdict"), verdicts.ready[0]);
  await context.close();
});

test("a list over 1 MB shows how much of it is read", async () => {
  const line = ucs2("כהן משה\r\n4821-0051234\r\n").subarray(2);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "page-big-"));
  const big = path.join(dir, "big.txt");
  fs.writeFileSync(big, Buffer.concat([Buffer.from([0xfe, 0xff]), Buffer.alloc(line.length * 4000000).fill(line)]));
  const { page, context } = await openPage();
  // What the progress said while it was shown.
  await page.evaluate(() => {
    window.progressSeen = [];
    new MutationObserver(() => {
      const progress = document.querySelector("#progress");
      if (!progress.hidden) {
        window.progressSeen.push(progress.querySelector(".amount").textContent);
      }
    }).observe(document.querySelector("#progress"), { attributes: true, childList: true, subtree: true, characterData: true });
  });
  await page.setInputFiles("#file", big);
  // The browser reads the file as the check goes, so it stays until the check has ended.
  try {
    await page.waitForSelector("#list-view:not([hidden])", { timeout: 60000 });
  } finally {
    fs.rmSync(dir, { recursive: true });
  }
  const seen = await page.evaluate(() => window.progressSeen);
  assert.ok(seen.length > 0);
  for (const said of seen) {
    assert.match(said, /^נקראו [\d.]+ מתוך 175\.5 מגה-בייט$/);
  }
  assert.equal(await page.isVisible("#progress"), false);
  await context.close();
});

// A list over 1 MB in UTF-8 with an en dash in each contract's number, which the page
// begins to repair beside its check as it is dropped.
function largeList() {
  const contracts = [];
  for (let i = 0; i < 30000; ++i) {
    contracts.push(`כהן משה\n4821\u2013${String(i).padStart(7, "0")}\n8104-0009981\n`);
  }
  return { name: "large.txt", bytes: Buffer.from(contracts.join(""), "utf8") };
}

test("a large list's repair, begun as it is dropped, gives what one press makes", async (t) => {
  const list = largeList();
  const expected = linux(list);
  const other = lists[3];
  const otherExpected = linux(other);
  // The repair's lines as the page shows them when it is in English from the start.
  let english = null;
  const repairs = (page) => page.$$eval("#repair-view .repairs li", (items) => items.map((item) => [item.lang, item.textContent]));
  for (const { about, first, then, last } of [
    { about: "pressed once the findings are shown" },
    { about: "in English from the start", first: async (page) => page.click("#language") },
    { about: "the language switched before the press", then: async (page) => {
      await page.click("#language");
      await page.waitForFunction(() => document.querySelector("#list-view .summary").lang === "en");
    } },
    { about: "another list dropped while the first is begun", last: other },
  ]) {
    await t.test(about, async () => {
      const { page, context, errors } = await openPage();
      await first?.(page);
      await drop(page, list.name, list.bytes);
      if (last) {
        await drop(page, last.name, last.bytes);
      }
      const dropped = last ?? list;
      await page.waitForFunction((name) => !document.querySelector("#list-view").hidden &&
                                           document.querySelector("#list-view .file-name").textContent === name, dropped.name);
      await then?.(page);
      const got = await downloaded(page, () => page.click("#primary"));
      assert.deepEqual(got.bytes, (last ? otherExpected : expected).fixedBin);
      const repaired = await downloaded(page, () => page.click("#download-repaired"));
      assert.deepEqual(repaired.bytes, (last ? otherExpected : expected).repaired);
      await changesDrawn(page);
      if (!last) {
        // Each contract's number changed: the en dash went, a hyphen came.
        const marks = await page.$$eval(".changes tbody tr:first-child mark", (all) => all.map((mark) => mark.textContent));
        assert.deepEqual(marks, ["\u2013", "-"]);
      }
      if (first) {
        english = await repairs(page);
      } else if (then) {
        assert.deepEqual(await repairs(page), english);
      }
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

test("a cancel of a large list's check ends the repair begun beside it too", async () => {
  // The Worker's script, made to report some progress on a check of the large list and then
  // never end.
  const { page, context } = await openPage(1366, 768,
    "const served = self.onmessage;\nself.onmessage = (event) => {\n" +
    "  if (event.data.call === \"check\" && event.data.args[0] === \"large.txt\") {\n" +
    "    self.postMessage({ progress: 1 << 20, size: 4 << 20 });\n    for (;;) {}\n  }\n" +
    "  return served(event);\n};\n");
  // The Workers the page has started and not ended.
  await context.addInitScript(() => {
    window.workers = 0;
    const Made = window.Worker;
    window.Worker = class extends Made {
      constructor(...args) {
        super(...args);
        ++window.workers;
      }

      terminate() {
        --window.workers;
        super.terminate();
      }
    };
  });
  await page.reload();
  await page.waitForSelector("body[data-ready]");
  const list = largeList();
  await drop(page, list.name, list.bytes);
  await page.waitForFunction(() => window.workers === 2);
  await page.waitForSelector("#progress:not([hidden])");
  await page.click("#cancel");
  await page.waitForFunction(() => document.querySelector("#status").textContent === "הפעולה בוטלה. אפשר לבחור קובץ או להתחיל שוב.");
  assert.equal(await page.evaluate(() => window.workers), 1);
  const expected = linux(lists[1]);
  await drop(page, lists[1].name, lists[1].bytes);
  await page.waitForSelector("#list-view:not([hidden])");
  assert.deepEqual((await downloaded(page, () => page.click("#primary"))).bytes, expected.fixedBin);
  await context.close();
});

test("a cancel stops the tools where they are, and the next list finds them working", async () => {
  // The Worker's script, made to report some progress on a check and then never end.
  const { page, context } = await openPage(1366, 768,
    "const served = self.onmessage;\nself.onmessage = (event) => {\n" +
    "  if (event.data.call === \"check\" && event.data.args[0] === \"stuck.txt\") {\n" +
    "    self.postMessage({ progress: 1 << 20, size: 4 << 20 });\n    for (;;) {}\n  }\n" +
    "  return served(event);\n};\n");
  await drop(page, "stuck.txt", lists[0].bytes);
  await page.waitForSelector("#progress:not([hidden])");
  assert.equal(await page.textContent("#progress .amount"), "נקראו 1.0 מתוך 4.0 מגה-בייט");
  await page.click("#cancel");
  await page.waitForFunction(() => document.querySelector("#status").textContent === "הפעולה בוטלה. אפשר לבחור קובץ או להתחיל שוב.");
  assert.equal(await page.isVisible("#progress"), false);
  assert.equal(await page.isVisible("#list-view"), false);
  await drop(page, lists[0].name, lists[0].bytes);
  await page.waitForSelector("#list-view:not([hidden])");
  assert.equal(await page.textContent("#list-view .verdict"), verdicts.ready[0]);
  await context.close();
});

test("the encoder's transcript shows its first 20 lines and the count of the rest", async () => {
  // 30 characters outside the table, each on a line of its own: 30 "Unexpected wchar" lines.
  const list = { name: "unmapped.txt", bytes: ucs2("כהן משה\r\n" + "4821-0051234 €\r\n".repeat(30)) };
  const expected = linux(list);
  const { page, context } = await openPage();
  await drop(page, list.name, list.bytes);
  await page.waitForSelector("#list-view:not([hidden])");
  await downloaded(page, () => page.click("#primary"));
  await page.waitForSelector("#encode-view:not([hidden])");
  const lines = await shown(page, "#encode-view .said .english");
  const transcript = expected.encode.out.split("\n");
  assert.deepEqual(lines, transcript.slice(0, 20));
  const rest = transcript.indexOf(" Press any key to continue . . . ") - 20;
  assert.equal(await page.textContent("#encode-view .more-lines"), `ועוד ${rest} שורות`);
  assert.equal(await page.textContent("#encode-view .said:nth-child(3) .meaning"), "תו שאינו בטבלה, לפי ערכו העשרוני: בקובץ נכתב במקומו 255.");
  assert.equal(await page.getAttribute("#encode-view .said .english", "lang"), "en");
  await context.close();
});

test("a contracts.bin shows contract-dump's contracts and --info; a broken one its message", async () => {
  const expected = linux(lists[0]);
  const { page, context } = await openPage();
  await drop(page, "contracts.bin", expected.bin);
  await page.waitForSelector("#dump-view:not([hidden])");
  // --info's fields, each named in Hebrew beside its own name.
  const info = await page.$$eval("#dump-view .info tbody tr", (trs) => trs.map((tr) => [tr.querySelector("th").firstChild.textContent, tr.querySelector("code").textContent, tr.querySelector("td").textContent]));
  assert.equal(info.map(([, field, value]) => `${field}: ${value}`).join("\n") + "\n", expected.info.out);
  assert.deepEqual(info.map(([hebrew]) => hebrew), ["חתימה", "גודל הקובץ בבתים, לפי הכותרת", "מספר החוזים, לפי הכותרת", "חוזים", "שורות נתונים"]);
  assert.equal(await page.textContent("#dump-view .info caption"), "פרטי הקובץ");
  const contracts = await page.$$eval("#dump-view .contracts li", (lis) =>
    lis.map((li) => Array.from(li.children).map((line) => line.textContent).join("\n")).join("\n"));
  assert.equal(contracts + "\n", expected.dump.out);
  assert.equal(await page.isVisible("#dump-view .trouble-text"), false);
  await page.screenshot({ path: path.join(shots, "dump.png"), fullPage: true });

  // Cut short: the message contract-dump gives on Linux, and nothing shown as contracts.
  const cut = expected.bin.subarray(0, expected.bin.length - 1);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "page-linux-"));
  fs.writeFileSync(path.join(dir, "contracts.bin"), cut);
  const message = spawnSync(path.join(toolsDir, "contract-dump"), ["--info", "contracts.bin"], { cwd: dir }).stderr.toString();
  fs.rmSync(dir, { recursive: true });
  await page.reload();
  await page.waitForSelector("body[data-ready]");
  await drop(page, "contracts.bin", cut);
  await page.waitForSelector("#dump-view:not([hidden])");
  assert.notEqual(message, "");
  assert.equal(await page.textContent("#dump-view .trouble-text"), message);
  assert.equal(await page.$$eval("#dump-view .contracts li", (lis) => lis.length), 0);
  await page.screenshot({ path: path.join(shots, "dump-broken.png"), fullPage: true });
  await context.close();
});

test("the page speaks Hebrew right to left, switches to English, and fits a phone with its action in view", async () => {
  const { page, context } = await openPage(390, 844);
  assert.equal(await page.getAttribute("html", "dir"), "rtl");
  assert.equal(await page.getAttribute("html", "lang"), "he");
  // The hint names every encoding a list is read in, Notepad's ANSI among them.
  const readsAnsi = async () => assert.match(await page.textContent("#drop small"), /UTF-8 .*Windows-1255/);
  await readsAnsi();
  await drop(page, lists[1].name, lists[1].bytes);
  await page.waitForSelector("#list-view:not([hidden])");
  // Nothing is wider than the window, so nothing scrolls sideways.
  const wide = () => page.evaluate(() => document.documentElement.scrollWidth);
  assert.ok(await wide() <= 390, `the page is ${await wide()} pixels wide`);
  // The primary action stays in view wherever the findings are scrolled to.
  const inView = () => page.evaluate(() => {
    const box = document.querySelector("#primary").getBoundingClientRect();
    return box.top >= 0 && box.bottom <= window.innerHeight && box.width > 300;
  });
  for (const to of [0, 10000]) {
    await page.evaluate((y) => window.scrollTo(0, y), to);
    assert.ok(await inView(), `scrolled to ${to}`);
  }
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.screenshot({ path: path.join(shots, "phone-he.png"), fullPage: false });

  await page.click("#language");
  // The tool's words come from its catalog in English too.
  await page.waitForFunction(() => document.querySelector(".findings tbody tr .message").textContent.startsWith("the list is UTF-8 without a mark"));
  assert.equal(await page.getAttribute(".findings tbody tr .message", "lang"), "en");
  assert.equal(await page.textContent("#list-view .summary"), "3 contracts, 2 data lines, 1 error, 9 warnings");
  assert.equal(await page.getAttribute("html", "dir"), "ltr");
  assert.equal(await page.getAttribute("html", "lang"), "en");
  assert.equal(await page.textContent("#primary"), "Repair and make contracts.bin");
  assert.deepEqual(await shown(page, ".findings thead th"), ["Severity", "Count", "What was found", "Where"]);
  assert.equal(await page.textContent(".findings tbody tr:first-child .badge"), "error");
  assert.equal(await page.textContent("#list-view .verdict"), "The list has 10 problems, and the repair mends them all.");
  await readsAnsi();
  assert.ok(await wide() <= 390);
  await page.screenshot({ path: path.join(shots, "phone-en.png"), fullPage: false });
  await page.click("#language");
  assert.equal(await page.textContent("#primary"), "תקן וצור contracts.bin");
  await page.waitForFunction(() => document.querySelector(".findings tbody tr .message").textContent.startsWith("הרשימה בקידוד UTF-8 בלי סימן"));
  await context.close();
});

test("for a screen reader: a live region, focus on each result, English marked, tables captioned, a named input", async () => {
  const { page, context } = await openPage();
  assert.equal(await page.getAttribute("#status", "role"), "status");
  assert.equal(await page.getAttribute("#status", "aria-live"), "polite");
  assert.equal(await page.getAttribute("#file", "aria-label"), "רשימת חוזים");
  await drop(page, lists[1].name, lists[1].bytes);
  await page.waitForSelector("#list-view:not([hidden])");
  const focused = () => page.evaluate(() => document.activeElement.closest("section")?.id + " " + document.activeElement.className);
  assert.equal(await focused(), "list-view verdict");
  await downloaded(page, () => page.click("#primary"));
  await page.waitForSelector("#encode-view:not([hidden])");
  assert.equal(await focused(), "encode-view outcome");
  assert.equal(await page.textContent("#status"), made);
  // Every table has a caption; the tools' English words, and nothing else, say lang="en".
  assert.deepEqual(await page.$$eval("table:not([hidden])", (tables) => tables.filter((table) => !table.closest("[hidden]") && !table.caption).length), 0);
  const english = await page.$$eval("[lang=en]", (all) => all.filter((one) => one.id !== "language").map((one) => one.textContent));
  assert.ok(english.includes(" Done."));
  assert.ok(english.includes("look-alike"));
  assert.deepEqual(english.filter((text) => /[\u0590-\u05ff]/.test(text) && !text.includes(lists[1].name)), []);
  await context.close();
});

test("a file dropped on the page is taken as a chosen one is", async () => {
  const { page, context } = await openPage();
  await page.evaluate(([name, bytes]) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(bytes)], name));
    document.querySelector("#drop").dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, [lists[1].name, Array.from(lists[1].bytes)]);
  await page.waitForSelector("#list-view:not([hidden])");
  assert.equal(await page.textContent("#list-view .file-name"), lists[1].name);
  assert.equal(await page.$$eval(".findings tbody tr", (trs) => trs.length), kindsIn(linux(lists[1]).json.out).length);
  await context.close();
});

test("the page's policy allows a Worker from a blob: and nothing more than before", async () => {
  const html = fs.readFileSync(path.join(pageDir, "index.html"), "utf8");
  assert.match(html, /content="default-src 'none'; script-src 'self' file: 'wasm-unsafe-eval'; worker-src blob:; connect-src data:; style-src 'unsafe-inline'; img-src data:; form-action 'none'; base-uri 'none'"/);
});

test("the guide opens from the page, in Hebrew right to left, its commands left to right, and leads back", async () => {
  const { page, context, errors } = await openPage(390, 844);
  await page.click("#guide");
  await page.waitForURL(/\/guide\.html$/);
  assert.equal(await page.getAttribute("html", "dir"), "rtl");
  assert.equal(await page.getAttribute("html", "lang"), "he");
  const direction = (selector) => page.$eval(selector, (found) => getComputedStyle(found).direction);
  assert.equal(await direction("main p"), "rtl");
  assert.equal(await direction("pre"), "ltr");
  assert.equal(await direction("#messages code"), "ltr");
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= 390);
  await page.screenshot({ path: path.join(shots, "guide-phone.png"), fullPage: true });
  await page.click('a[href="index.html"]');
  await page.waitForSelector("body[data-ready]");
  assert.deepEqual(errors, []);
  await context.close();
});

test("no request leaves the page: only its own files are read", () => {
  const own = new Set(["index.html", "page.js", "contract-tools.js", "guide.html"].map((file) => pathToFileURL(path.join(pageDir, file)).href));
  const others = requests.filter((url) => !own.has(url) && !url.startsWith("data:") && !url.startsWith("blob:"));
  assert.ok(requests.length > 0);
  assert.deepEqual(others, []);
});
