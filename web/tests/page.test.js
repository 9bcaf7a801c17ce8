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

// The lists, as a user would drop them.
const lists = [
  { name: "contracts.txt", bytes: fs.readFileSync(path.join(root, "examples", "contracts.txt")) },
  {
    // Look-alikes and invisible characters, as a word processor leaves them, in UTF-8.
    name: "look-alikes.txt",
    bytes: Buffer.from("כהן\u200f משה\n4821\u20130051234 ש\u05f4ח\n\u202bלוי\u00a0שרה\u202c\n" +
                       "8104\u05be0009981 ש\u05f3ח\n  1200-0000750\n", "utf8"),
  },
  {
    // Characters the table lacks and look-alikes cannot stand for: the encoder writes 255.
    // A Hebrew name with a space, as office lists are called.
    name: "חוזים 2024.txt",
    bytes: ucs2("Cohen משה\r\n4821-0051234 €\r\nלוי 😀\r\n3310-0042007\r\n"),
  },
  {
    // Saved by an old Windows program in its Hebrew code page: check reads it, --fix
    // converts it, the encoder refuses it.
    name: "windows-1255.txt",
    bytes: Buffer.from([0xeb, 0xe4, 0xef, 0x20, 0xee, 0xf9, 0xe4, 0x0d, 0x0a, 0x34, 0x38, 0x32, 0x31,
                        0x2d, 0x30, 0x30, 0x35, 0x31, 0x32, 0x33, 0x34, 0x20, 0xf9, 0x22, 0xe7, 0x0d, 0x0a]),
  },
  // A list that begins with a data line: the encoder fails and writes nothing.
  { name: "data-first.txt", bytes: ucs2("4821-0051234\r\nכהן משה\r\n") },
  // A list ending in the middle of a character.
  { name: "odd.txt", bytes: Buffer.concat([ucs2("כהן\r\n1"), Buffer.from([0x00])]) },
  // A workbook, a spreadsheet and a document: contracts.bin is made from the list --fix
  // writes of each.
  ...["list.xlsx", "list.ods", "list.docx"].map((name) => ({ name, bytes: officeFile(name), office: true })),
];

// What the Linux tools print and write for a list, run in a scratch folder as a user would.
function linux(list) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "page-linux-"));
  try {
    fs.writeFileSync(path.join(dir, list.name), list.bytes);
    const tool = (name, args) => {
      const run = spawnSync(path.join(toolsDir, name), args, { cwd: dir, stdio: ["ignore", "pipe", "pipe"] });
      return { status: run.status, out: run.stdout.toString(), err: run.stderr.toString() };
    };
    const fixed = list.name.replace(/\.(txt|xlsx|ods|docx)$/, ".fixed.txt");
    const result = {
      check: tool("contract-check", [list.name]),
      fix: tool("contract-check", [list.name, "--fix", fixed]),
      fixed,
    };
    result.encode = tool("contract-encoder", [list.office ? fixed : list.name]);
    const repaired = path.join(dir, fixed);
    result.repaired = fs.existsSync(repaired) ? fs.readFileSync(repaired) : null;
    const bin = path.join(dir, "contracts.bin");
    result.bin = fs.existsSync(bin) ? fs.readFileSync(bin) : null;
    if (result.bin) {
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

// A fresh page at a window size, with every request it makes recorded.
async function openPage(width = 1366, height = 768) {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width, height } });
  context.on("request", (request) => requests.push(request.url()));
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

const findingsOf = (report, name) =>
  report.split("\n").flatMap((line) => {
    const parts = line.startsWith(name + ":") && line.slice(name.length + 1).match(/^(\d+):(\d+): (error|warning|note): (.*)$/);
    return parts ? [parts.slice(1)] : [];
  });

const shown = (page, selector) => page.$$eval(selector, (cells) => cells.map((cell) => cell.textContent));

for (const list of lists) {
  test(`${list.name}: the page shows and writes what the Linux tools do`, async () => {
    const expected = linux(list);
    const { page, context, errors } = await openPage();
    const stem = list.name.replace(/\.txt$/, "");
    await drop(page, list.name, list.bytes);
    await page.waitForSelector("#list-view:not([hidden])");

    // The findings table: one row per finding, in the tool's order and words.
    const rows = await page.$$eval(".findings tbody tr", (trs) =>
      trs.map((tr) => Array.from(tr.children).slice(0, 4).map((td) => td.textContent)));
    const findings = findingsOf(expected.check.out, list.name);
    assert.deepEqual(rows.map(([line, column, , message]) => [line, column, message]),
                     findings.map(([line, column, , message]) => [line, column, message]));
    const severities = { error: "שגיאה", warning: "אזהרה", note: "הערה" };
    assert.deepEqual(rows.map((row) => row[2]), findings.map((f) => severities[f[2]]));
    assert.equal(await page.textContent("#list-view .summary"), expected.check.out.trimEnd().split("\n").at(-1));
    await page.screenshot({ path: path.join(shots, `${stem}-findings.png`), fullPage: true });

    // Repair: what changed, per kind, the repaired list's bytes and what is left in it.
    await page.click("#repair");
    await page.waitForSelector("#repair-view:not([hidden])");
    assert.deepEqual(await shown(page, "#repair-view .kinds li"),
                     expected.fix.out.split("\n").filter((l) => l.startsWith(list.name + ":"))
                       .map((l) => l.slice(list.name.length + 1).trimStart()));
    assert.equal(await page.textContent("#repair-view .left"),
                 expected.fix.out.split("\n").filter((l) => l.startsWith(expected.fixed + ":")).join("\n"));
    const repaired = await downloaded(page, () => page.click("#download-repaired"));
    assert.equal(repaired.name, expected.fixed);
    assert.deepEqual(repaired.bytes, expected.repaired);
    await page.screenshot({ path: path.join(shots, `${stem}-repair.png`), fullPage: true });

    // contracts.bin: the encoder's bytes and its transcript, or its failure and no file.
    let downloads = 0;
    page.on("download", () => ++downloads);
    if (expected.bin) {
      const bin = await downloaded(page, () => page.click("#encode"));
      assert.equal(bin.name, "contracts.bin");
      assert.deepEqual(bin.bytes, expected.bin);
    } else {
      await page.click("#encode");
    }
    await page.waitForSelector("#encode-view:not([hidden])");
    assert.equal(await page.textContent("#encode-view .run"), expected.encode.out);
    assert.equal(await page.isVisible("#download-bin"), expected.bin !== null);
    assert.equal(downloads, expected.bin ? 1 : 0);
    await page.screenshot({ path: path.join(shots, `${stem}-encode.png`), fullPage: true });
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test("the marked character of a finding is the one at its column, invisible ones by their code", async () => {
  const { page, context } = await openPage();
  await drop(page, lists[1].name, lists[1].bytes);
  await page.waitForSelector("#list-view:not([hidden])");
  const marks = await shown(page, ".findings tbody tr mark");
  // Line 1 column 1 is the first letter; then the right-to-left mark, the en dash, the
  // gershayim, the embedding, the no-break space, the pop, the maqaf, the geresh, a space.
  assert.deepEqual(marks, ["כ", "U+200F", "\u2013", "\u05f4", "U+202B", "U+00A0", "U+202C", "\u05be", "\u05f3", " "]);
  // The line keeps its other invisible characters visible too.
  assert.deepEqual(await shown(page, ".findings tbody tr:nth-child(5) .shown"), ["U+202B", "U+00A0", "U+202C"]);
  assert.equal(await page.getAttribute(".findings tbody tr:nth-child(5) .text", "dir"), "rtl");

  // The repair marks what changed in each line: before, what went; after, what came.
  await page.click("#repair");
  await page.waitForSelector("#repair-view:not([hidden])");
  const changed = await page.$$eval(".changes tbody tr", (trs) => trs.map((tr) =>
    ["before", "after"].map((side) => Array.from(tr.querySelectorAll(`.${side} mark`), (mark) => mark.textContent))));
  assert.deepEqual(changed, [[["U+200F"], []], [["\u2013", "\u05f4"], ["-", "\""]],
                             [["U+202B", "U+00A0", "U+202C"], [" "]], [["\u05be", "\u05f3"], ["-", "'"]],
                             [["  "], []]]);
  await context.close();
});

// Repairs the list shown; the rows of changed lines: the line's number, before and after.
async function repairedRows(page) {
  await page.click("#repair");
  await page.waitForSelector("#repair-view:not([hidden])");
  return page.$$eval(".changes tbody tr", (trs) =>
    trs.map((tr) => [".number", ".before", ".after"].map((cell) => tr.querySelector(cell).textContent)));
}

test("a carriage return alone ends a line, as contract-check counts lines, in the findings and the repair", async () => {
  const { page, context } = await openPage();
  // Line 1 ends in a carriage return alone, line 2 in CR LF, line 3 in LF.
  await drop(page, "lone-cr.txt", ucs2("כהן משה  \r1200-0000750\r\nלוי\u00a0שרה\n8104-0009981\n"));
  await page.waitForSelector("#list-view:not([hidden])");
  const rows = await page.$$eval(".findings tbody tr", (trs) =>
    trs.map((tr) => [tr.children[0].textContent, tr.querySelector(".line").textContent]));
  assert.deepEqual(rows, [["1", "כהן משה  "], ["1", "כהן משה  "], ["3", "לויU+00A0שרה"]]);

  // Only the two lines --fix changed, each beside itself; a changed line end by its codes.
  const changed = await repairedRows(page);
  assert.deepEqual(changed, [["1", "כהן משה  U+000D", "כהן משהU+000DU+000A"], ["3", "לויU+00A0שרה", "לוי שרה"]]);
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
    await page.click("#repair");
    await page.waitForSelector("#repair-view:not([hidden])");
    // The name offered; the browser may still take a leading dot off the file it saves.
    assert.equal(await page.getAttribute("#download-repaired", "download"), fixed, name);
  }
  await context.close();
});

test("a list in no known encoding: its finding without a line, and a repair that says it cannot read it", async () => {
  const list = { name: "dos.txt", bytes: Buffer.from([0x8b, 0x84, 0x8f, 0x20, 0x8e, 0x99, 0x84, 0x0d, 0x0a, 0x34, 0x38, 0x0d, 0x0a]) };
  const expected = linux(list);
  const { page, context, errors } = await openPage();
  await drop(page, list.name, list.bytes);
  await page.waitForSelector("#list-view:not([hidden])");
  const rows = await page.$$eval(".findings tbody tr", (trs) =>
    trs.map((tr) => [tr.children[0].textContent, tr.children[3].textContent, tr.querySelector(".line").textContent]));
  assert.deepEqual(rows, findingsOf(expected.check.out, list.name).map(([line, , , message]) => [line, message, ""]));
  await page.click("#repair");
  await page.waitForFunction(() => document.querySelector("#status").textContent === "לא ניתן לקרוא את הקובץ.");
  assert.equal(await page.getAttribute("#status", "class"), "trouble");
  assert.equal(await page.isVisible("#repair-view"), false);
  assert.deepEqual(errors, []);
  await context.close();
});

test("a contracts.bin shows contract-dump's contracts and --info; a broken one its message", async () => {
  const expected = linux(lists[0]);
  const { page, context } = await openPage();
  await drop(page, "contracts.bin", expected.bin);
  await page.waitForSelector("#dump-view:not([hidden])");
  const info = await page.$$eval("#dump-view .info dt", (dts) => dts.map((dt) => `${dt.textContent}: ${dt.nextElementSibling.textContent}`));
  assert.equal(info.join("\n") + "\n", expected.info.out);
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

test("the page speaks Hebrew right to left, switches to English, and fits a phone", async () => {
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
  await page.screenshot({ path: path.join(shots, "phone-he.png"), fullPage: true });

  await page.click("#language");
  assert.equal(await page.getAttribute("html", "dir"), "ltr");
  assert.equal(await page.getAttribute("html", "lang"), "en");
  assert.equal(await page.textContent("#repair"), "Repair");
  assert.deepEqual(await shown(page, ".findings thead th"), ["Line", "Column", "Severity", "Message", "The line"]);
  assert.equal(await page.textContent(".findings tbody tr:first-child .badge"), "error");
  assert.equal(await page.textContent("#status"), "The check is done.");
  await readsAnsi();
  assert.ok(await wide() <= 390);
  await page.screenshot({ path: path.join(shots, "phone-en.png"), fullPage: true });
  await page.click("#language");
  assert.equal(await page.textContent("#repair"), "תקן");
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
  assert.equal(await page.$$eval(".findings tbody tr", (trs) => trs.length),
               findingsOf(linux(lists[1]).check.out, lists[1].name).length);
  await context.close();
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
