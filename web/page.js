// The page around the tools: it writes the chosen file into the tools' in-memory file
// system, runs contract-check, contract-encoder and contract-dump there with the arguments
// of their command lines, and shows what they print. Nothing is sent anywhere.
"use strict";

const words = {
  he: {
    title: "בדיקת רשימת חוזים והכנת contracts.bin",
    switchTo: "English",
    guide: "מדריך לתוכנות",
    private: "הכול קורה כאן, בדפדפן: הרשימה לא יוצאת מהמחשב ושום דבר לא נשלח לרשת.",
    drop: "גררו לכאן רשימת חוזים או קובץ contracts.bin",
    dropKinds: "רשימה בקידוד UCS-2, UTF-16, UTF-8 או Windows-1255 (ANSI) נבדקת; מקובץ contracts.bin מוצג מה שבתוכו.",
    choose: "בחירת קובץ",
    loading: "טוען…",
    checking: "בודק את {name}…",
    repairing: "מתקן…",
    encoding: "יוצר contracts.bin…",
    dumping: "קורא את {name}…",
    checked: "הבדיקה הסתיימה.",
    unreadable: "לא ניתן לקרוא את הקובץ.",
    outOfMemory: "אין לדפדפן מספיק זיכרון לקובץ הזה. נסו בתוכנה contract-encoder.",
    findingsIn: "ממצאים ברשימה",
    repair: "תקן",
    encode: "צור contracts.bin",
    noFindings: "לא נמצא דבר: הרשימה מוכנה.",
    line: "שורה",
    column: "עמודה",
    severity: "חומרה",
    message: "הודעה",
    text: "השורה",
    error: "שגיאה",
    warning: "אזהרה",
    note: "הערה",
    repaired: "הרשימה המתוקנת",
    downloadRepaired: "הורד את הרשימה המתוקנת",
    encodeRepaired: "צור contracts.bin מהרשימה המתוקנת",
    unchanged: "אף שורה לא השתנתה.",
    before: "לפני",
    after: "אחרי",
    moreChanges: "מוצגות {shown} השורות הראשונות מתוך {all} שהשתנו.",
    left: "מה שנשאר ברשימה המתוקנת",
    encoded: "contracts.bin",
    done: "הקובץ contracts.bin נוצר והורד. זה הפלט של contract-encoder:",
    failed: "ההמרה נכשלה, ולא נוצר קובץ. ההודעה למטה אומרת למה:",
    downloadBin: "הורד שוב את contracts.bin",
    inside: "מה יש בתוך",
    broken: "קובץ contracts.bin פגום:",
    moreContracts: "מוצגים {shown} החוזים הראשונים מתוך {all}.",
    footer: "contract-encoder, contract-check ו-contract-dump, אותו קוד כמו התוכנות, רץ כאן כ-WebAssembly.",
  },
  en: {
    title: "Check a contracts list and make contracts.bin",
    switchTo: "עברית",
    guide: "Guide to the programs, in Hebrew",
    private: "Everything happens here, in the browser: the list never leaves this computer and nothing is sent over the network.",
    drop: "Drop a contracts list or a contracts.bin here",
    dropKinds: "A list in UCS-2, UTF-16, UTF-8 or Hebrew ANSI (Windows-1255, as Notepad and Excel's CSV save it) is checked; a contracts.bin shows what it holds.",
    choose: "Choose a file",
    loading: "Loading…",
    checking: "Checking {name}…",
    repairing: "Repairing…",
    encoding: "Making contracts.bin…",
    dumping: "Reading {name}…",
    checked: "The check is done.",
    unreadable: "The file cannot be read.",
    outOfMemory: "The browser has not enough memory for this file. Try the contract-encoder program.",
    findingsIn: "Findings in",
    repair: "Repair",
    encode: "Make contracts.bin",
    noFindings: "Nothing found: the list is ready.",
    line: "Line",
    column: "Column",
    severity: "Severity",
    message: "Message",
    text: "The line",
    error: "error",
    warning: "warning",
    note: "note",
    repaired: "The repaired list",
    downloadRepaired: "Download the repaired list",
    encodeRepaired: "Make contracts.bin from the repaired list",
    unchanged: "No line changed.",
    before: "Before",
    after: "After",
    moreChanges: "The first {shown} of {all} changed lines are shown.",
    left: "What is left in the repaired list",
    encoded: "contracts.bin",
    done: "contracts.bin is made and downloaded. This is what contract-encoder printed:",
    failed: "Encoding failed and no file was made. The message below says why:",
    downloadBin: "Download contracts.bin again",
    inside: "What is inside",
    broken: "A broken contracts.bin:",
    moreContracts: "The first {shown} of {all} contracts are shown.",
    footer: "contract-encoder, contract-check and contract-dump, the same code as the programs, running here as WebAssembly.",
  },
};

// How many changed lines and contracts are drawn; the rest are counted.
const shownRows = 500;
// Characters of a long line drawn on each side of the one found.
const around = 40;
// Where the tools see the dropped file.
const folder = "/list";

let language = "he";
let tools = null;
let current = null;  // {name, bytes, kind: "list" | "contracts"} of the dropped file
let redraw = [];     // the views drawn, drawn again on a change of language

const $ = (selector, root = document) => root.querySelector(selector);

function t(key, values = {}) {
  return words[language][key].replace(/\{(\w+)\}/g, (_, name) => values[name]);
}

function applyLanguage() {
  document.documentElement.lang = language;
  document.documentElement.dir = language === "he" ? "rtl" : "ltr";
  document.title = t("title");
  for (const element of document.querySelectorAll("[data-t]")) {
    element.textContent = t(element.dataset.t);
  }
  const other = language === "he" ? "en" : "he";
  $("#language").textContent = t("switchTo");
  $("#language").lang = other;
  say(...said);
  for (const draw of redraw) {
    draw();
  }
}

let said = [""];  // the status line's words, said again on a change of language

function say(key, values, trouble = false) {
  said = [key, values, trouble];
  const status = $("#status");
  status.textContent = key ? t(key, values) : "";
  status.classList.toggle("trouble", trouble);
}

// Lets the browser draw the status line before a long run holds the page.
function paint() {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) {
    made.className = className;
  }
  if (text !== undefined) {
    made.textContent = text;
  }
  return made;
}

// --- the tools -----------------------------------------------------------------------

const decoder = new TextDecoder();

async function loadTools() {
  // No standard input: the encoder's final wait then reads nothing.
  tools = await createTools({ stdin: () => null, print() {}, printErr() {} });
  tools.FS.mkdir(folder);
  tools.FS.chdir(folder);
}

// Runs a tool as its command line would; returns its exit status and what it printed.
function run(tool, args) {
  const vector = new tools.Arguments();
  for (const arg of args) {
    vector.push_back(arg);
  }
  try {
    const status = tools.run(tool, vector);
    return { status, out: decoder.decode(tools.output()), err: decoder.decode(tools.errors()) };
  } finally {
    vector.delete();
  }
}

// Runs the tools on the file, starting them again after a run the browser stopped (out of
// memory), so that the next file finds them working.
async function guarded(work) {
  try {
    return work();
  } catch (failure) {
    console.error(failure);
    say("outOfMemory", {}, true);
    await loadTools();
    return null;
  }
}

function emptyFolder() {
  for (const name of tools.FS.readdir(folder)) {
    if (name !== "." && name !== "..") {
      tools.FS.unlink(name);
    }
  }
}

// A name as the tools take it: one that begins with a dash would read as an option.
function argumentFor(name) {
  return name.startsWith("-") ? "./" + name : name;
}

// The tools' text with every file name in it isolated, so that a Hebrew name reads as one
// piece in its own direction and does not reorder the English around it.
function withNames(text) {
  const names = current ? [current.name, repairedName(current.name)].filter(Boolean) : [];
  const pieces = document.createDocumentFragment();
  let rest = text;
  while (rest) {
    let at = -1;
    let found = "";
    for (const name of names) {
      const i = rest.indexOf(name);
      if (i >= 0 && (at < 0 || i < at || (i === at && name.length > found.length))) {
        at = i;
        found = name;
      }
    }
    if (at < 0) {
      pieces.append(rest);
      break;
    }
    pieces.append(rest.slice(0, at), element("bdi", "", found));
    rest = rest.slice(at + found.length);
  }
  return pieces;
}

// --- the list's own text, to show the lines the findings point at -------------------

function listText(bytes) {
  const starts = (...mark) => mark.every((byte, i) => bytes[i] === byte);
  if (starts(0xfe, 0xff)) {
    return new TextDecoder("utf-16be").decode(bytes);
  }
  if (starts(0xff, 0xfe)) {
    return new TextDecoder("utf-16le").decode(bytes);
  }
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    return new TextDecoder("windows-1255").decode(bytes);
  }
}

// The dropped list's text, decoded once for every view that shows its lines.
function currentText() {
  current.text ??= listText(current.bytes);
  return current.text;
}

// Lines end at LF, CR LF and a carriage return alone, as contract-check counts them.
const lineBreak = /\r\n?|\n/g;

// The line of text that starts at start, its line end, and where the next line starts.
function lineAt(text, start) {
  lineBreak.lastIndex = start;
  const found = lineBreak.exec(text);
  const stop = found ? found.index : text.length;
  const next = found ? lineBreak.lastIndex : text.length + 1;
  return { line: text.slice(start, stop), end: found ? found[0] : "", next };
}

// The lines numbered in wanted (a set, from 1), without cutting the whole text up.
function linesOf(text, wanted) {
  const lines = new Map();
  const last = Math.max(0, ...wanted);
  let start = 0;
  for (let number = 1; number <= last && start <= text.length; ++number) {
    const { line, next } = lineAt(text, start);
    if (wanted.has(number)) {
      lines.set(number, line);
    }
    start = next;
  }
  return lines;
}

// Characters a reader would not see, or would take for others: controls, direction marks,
// zero-width and unusual spaces, combining points.
const unseen = /[\p{Cc}\p{Cf}\p{Zl}\p{Zp}\p{Mn}\u00a0\u2000-\u200a\u202f\u205f\u3000\ufeff]/u;

function codeOf(character) {
  return "U+" + character.codePointAt(0).toString(16).toUpperCase().padStart(4, "0");
}

// Draws line right to left with the characters at the indexes in marked marked (an index
// past the end marks the end), and every unseen character as its code; a long line is cut
// around the first mark.
function drawLine(line, marked = new Set()) {
  const characters = Array.from(line);
  const holder = element("span", "text");
  holder.dir = "rtl";
  const first = marked.size ? Math.min(...marked) : 0;
  const from = Math.max(0, first - around);
  const to = Math.min(characters.length, first + 1 + around);
  if (from > 0) {
    holder.append(element("span", "cut", "…"));
  }
  for (let i = from; i < to; ++i) {
    const character = characters[i];
    const piece = unseen.test(character) ? element("span", "shown", codeOf(character))
                                         : document.createTextNode(character);
    if (marked.has(i)) {
      // Neighbouring marked characters share one mark.
      const last = holder.lastChild;
      const mark = marked.has(i - 1) && last?.tagName === "MARK" ? last : holder.appendChild(element("mark"));
      mark.append(piece);
    } else {
      holder.append(piece);
    }
  }
  if (marked.has(characters.length)) {
    holder.append(element("mark"));
  }
  if (to < characters.length) {
    holder.append(element("span", "cut", "…"));
  }
  return holder;
}

// The characters of before and of after that are not in their longest common sequence:
// what a repair removed and what it put in. Lines longer than this are compared by their
// common start and end alone.
const alignedLength = 1000;

function difference(before, after) {
  const removed = new Set();
  const added = new Set();
  let start = 0;
  while (start < before.length && start < after.length && before[start] === after[start]) {
    ++start;
  }
  let end = 0;
  while (end < before.length - start && end < after.length - start &&
         before[before.length - 1 - end] === after[after.length - 1 - end]) {
    ++end;
  }
  const was = before.slice(start, before.length - end);
  const is = after.slice(start, after.length - end);
  if (was.length > alignedLength || is.length > alignedLength) {
    was.forEach((_, i) => removed.add(start + i));
    is.forEach((_, j) => added.add(start + j));
    return { removed, added };
  }
  // common[i][j]: the longest common sequence of was from i and is from j.
  const common = Array.from({ length: was.length + 1 }, () => new Uint16Array(is.length + 1));
  for (let i = was.length - 1; i >= 0; --i) {
    for (let j = is.length - 1; j >= 0; --j) {
      common[i][j] = was[i] === is[j] ? common[i + 1][j + 1] + 1 : Math.max(common[i + 1][j], common[i][j + 1]);
    }
  }
  let i = 0;
  let j = 0;
  while (i < was.length || j < is.length) {
    if (i < was.length && j < is.length && was[i] === is[j]) {
      ++i;
      ++j;
    } else if (j >= is.length || (i < was.length && common[i + 1][j] >= common[i][j + 1])) {
      removed.add(start + i++);
    } else {
      added.add(start + j++);
    }
  }
  return { removed, added };
}

// --- contract-check ------------------------------------------------------------------

// Splits a report of contract-check on the list called name into findings
// (LIST:LINE:COLUMN: severity: message [rule]) and the other lines (what changed, the sum).
function readReport(report, name) {
  const findings = [];
  const others = [];
  const finding = /^(\d+):(\d+): (error|warning|note): (.*?)(?: \[([a-z0-9-]+)\])?$/;
  for (const line of report.split("\n")) {
    if (!line) {
      continue;
    }
    const parts = line.startsWith(name + ":") ? line.slice(name.length + 1).match(finding) : null;
    if (parts) {
      findings.push({ line: +parts[1], column: +parts[2], severity: parts[3], message: parts[4], rule: parts[5] });
    } else {
      others.push(line);
    }
  }
  return { findings, others };
}

// A table's head row, a column for each key of words.
function headOf(keys) {
  const head = element("thead");
  const row = element("tr");
  for (const key of keys) {
    row.append(element("th", "", t(key)));
  }
  head.append(row);
  return head;
}

function cell(row, label, content, className) {
  const td = element("td", className);
  td.dataset.label = label;
  td.append(content);
  row.append(td);
  return td;
}

function drawFindings(table, findings, text) {
  const lines = linesOf(text, new Set(findings.map((f) => f.line)));
  const body = element("tbody");
  for (const found of findings) {
    const row = element("tr");
    row.className = found.severity;
    cell(row, t("line"), String(found.line), "number");
    cell(row, t("column"), String(found.column), "number");
    cell(row, t("severity"), element("span", "badge " + found.severity, t(found.severity)));
    const message = cell(row, t("message"), withNames(found.message), "message");
    message.dir = "ltr";
    if (found.rule) {
      message.append(" ", element("code", "rule", `[${found.rule}]`));
    }
    cell(row, t("text"), drawLine(lines.get(found.line) ?? "", new Set([found.column - 1])), "line");
    body.append(row);
  }
  table.replaceChildren(headOf(["line", "column", "severity", "message", "text"]), body);
}

function showList(name, result) {
  const view = $("#list-view");
  const { findings, others } = readReport(result.status === 2 ? result.err : result.out, name);
  $(".file-name", view).textContent = name;
  // The last line of a report sums it up; the lines before are notes.
  $(".summary", view).replaceChildren(withNames(others.at(-1) ?? ""));
  $(".none", view).hidden = result.status !== 0;
  const draw = () => {
    drawFindings($(".findings", view), findings, currentText());
    $(".findings", view).hidden = findings.length === 0;
  };
  draw();
  redraw.push(draw);
  const notes = $(".notes", view);
  notes.replaceChildren(...others.slice(0, -1).map((note) => {
    const paragraph = element("p", "note message");
    paragraph.append(withNames(note));
    return paragraph;
  }));
  $("#repair").disabled = result.status === 2;
  $("#encode").disabled = result.status === 2;
  view.hidden = false;
}

async function check() {
  const { name } = current;
  say("checking", { name });
  await paint();
  const result = await guarded(() => run("contract-check", [argumentFor(name)]));
  if (!result) {
    return;
  }
  showList(name, result);
  say(result.status === 2 ? "unreadable" : "checked", {}, result.status === 2);
}

function repairedName(name) {
  return name.replace(/(\.[^.]*)?$/, ".fixed.txt");
}

function download(link, bytes, name, type) {
  if (link.href) {
    URL.revokeObjectURL(link.href);
  }
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
}

// How many line breaks --fix puts into a line: one for each line or paragraph separator and
// each line or page break of Word (U+000B, U+000C), and one for each U+FEFF after the line's
// start, where two files were joined.
function breaksPut(line) {
  return (line.match(/[\u000b\u000c\u2028\u2029]/g)?.length ?? 0) + (line.slice(1).match(/\ufeff/g)?.length ?? 0);
}

// The lines that differ between before and after: the first shownRows of them, each with
// what was removed and what was put in, and how many there are in all.
function changedLines(before, after) {
  const rows = [];
  let changed = 0;
  let startBefore = 0;
  let startAfter = 0;
  for (let number = 1; startBefore <= before.length || startAfter <= after.length; ++number) {
    const lineBefore = lineAt(before, startBefore);
    let lineAfter = lineAt(after, startAfter);
    let old = lineBefore.line;
    let now = lineAfter.line;
    // Where --fix broke the line, the lines it became are shown together, joined by
    // their line ends.
    for (let breaks = breaksPut(old); breaks > 0; --breaks) {
      const next = lineAt(after, lineAfter.next);
      now += lineAfter.end + next.line;
      lineAfter = next;
    }
    if (lineBefore.end !== lineAfter.end) {
      // A line end that changed (a carriage return alone made CR LF) shows by its codes.
      old += lineBefore.end;
      now += lineAfter.end;
    }
    if (old !== now && ++changed <= shownRows) {
      rows.push({ number, old, now, ...difference(Array.from(old), Array.from(now)) });
    }
    startBefore = lineBefore.next;
    startAfter = lineAfter.next;
  }
  return { rows, changed };
}

function drawChanges(table, rows) {
  const body = element("tbody");
  for (const { number, old, now, removed, added } of rows) {
    const row = element("tr");
    cell(row, t("line"), String(number), "number");
    cell(row, t("before"), drawLine(old, removed), "before");
    cell(row, t("after"), drawLine(now, added), "after");
    body.append(row);
  }
  table.replaceChildren(headOf(["line", "before", "after"]), body);
}

async function repair() {
  const { name } = current;
  const fixed = repairedName(name);
  say("repairing");
  await paint();
  const result = await guarded(() => run("contract-check", [argumentFor(name), "--fix", argumentFor(fixed)]));
  if (!result) {
    return;
  }
  const view = $("#repair-view");
  if (result.status === 2) {
    say("unreadable", {}, true);
    return;
  }
  const bytes = tools.FS.readFile(fixed);
  const printed = result.out.split("\n");
  // What --fix says about the list itself: the count per kind, and notes on lines.
  const changes = printed.filter((line) => line.startsWith(name + ":"));
  $(".kinds", view).replaceChildren(...changes.map((line) => {
    const item = element("li");
    item.append(withNames(line.slice(name.length + 1).trimStart()));
    return item;
  }));
  $(".left", view).replaceChildren(withNames(printed.filter((line) => line.startsWith(fixed + ":")).join("\n")));
  download($("#download-repaired"), bytes, fixed, "text/plain");
  // Compared once; a change of language draws the same rows again.
  const { rows, changed } = changedLines(currentText(), listText(bytes));
  const draw = () => {
    drawChanges($(".changes", view), rows);
    $(".unchanged", view).hidden = changed > 0;
    $(".changes", view).hidden = changed === 0;
    $(".more", view).textContent = changed > shownRows ? t("moreChanges", { shown: shownRows, all: changed }) : "";
  };
  draw();
  redraw.push(draw);
  view.hidden = false;
  say("");
  view.scrollIntoView({ block: "nearest" });
}

// --- contract-encoder ----------------------------------------------------------------

async function encode(name) {
  say("encoding");
  await paint();
  const result = await guarded(() => run("contract-encoder", [name]));
  if (!result) {
    return;
  }
  const view = $("#encode-view");
  const made = result.status === 0;
  const outcome = () => { $(".outcome", view).textContent = t(made ? "done" : "failed"); };
  outcome();
  redraw.push(outcome);
  $(".run", view).replaceChildren(withNames(result.out));
  const link = $("#download-bin");
  link.hidden = !made;
  if (made) {
    download(link, tools.FS.readFile("contracts.bin"), "contracts.bin", "application/octet-stream");
    tools.FS.unlink("contracts.bin");
    link.click();
  }
  view.hidden = false;
  say("");
  view.scrollIntoView({ block: "nearest" });
}

// --- contract-dump -------------------------------------------------------------------

async function dump() {
  const { name } = current;
  say("dumping", { name });
  await paint();
  const results = await guarded(() => [run("contract-dump", ["--info", argumentFor(name)]),
                                       run("contract-dump", [argumentFor(name)])]);
  if (!results) {
    return;
  }
  const [info, text] = results;
  const view = $("#dump-view");
  $(".file-name", view).textContent = name;
  const trouble = $(".trouble-text", view);
  trouble.hidden = info.status === 0;
  trouble.textContent = info.err;
  const fields = $(".info", view);
  fields.replaceChildren();
  for (const line of info.out.split("\n").filter(Boolean)) {
    const [field, value] = line.split(/: (.*)/);
    fields.append(element("dt", "", field), element("dd", "", value));
  }
  const list = $(".contracts", view);
  list.replaceChildren();
  let contracts = 0;
  let item = null;
  for (const line of text.status === 0 ? text.out.split("\n") : []) {
    if (!line) {
      continue;
    }
    if (!/^[0-9]/.test(line)) {
      item = ++contracts <= shownRows ? element("li") : null;
      if (item) {
        item.append(element("bdi", "name", line));
        list.append(item);
      }
    } else if (item) {
      const data = element("bdi", "data", line);
      data.dir = "rtl";
      item.append(data);
    }
  }
  const more = () => {
    $(".more", view).textContent = contracts > shownRows ? t("moreContracts", { shown: shownRows, all: contracts }) : "";
    $("h2 span", view).textContent = t(info.status === 0 ? "inside" : "broken");
  };
  more();
  redraw.push(more);
  view.hidden = false;
  say("");
}

// --- the file ------------------------------------------------------------------------

async function take(file) {
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch {
    say("unreadable", {}, true);
    return;
  }
  redraw = [];
  for (const view of document.querySelectorAll("section")) {
    view.hidden = true;
  }
  emptyFolder();
  const isContracts = (bytes[0] === 0x70 && bytes[1] === 0x62) || /\.bin$/i.test(file.name);
  current = { name: file.name, bytes, kind: isContracts ? "contracts" : "list" };
  // The in-memory file system keeps the dropped bytes themselves, without a copy.
  tools.FS.writeFile(argumentFor(file.name), bytes, { canOwn: true });
  if (isContracts) {
    await dump();
  } else {
    await check();
  }
}

async function start() {
  applyLanguage();
  say("loading");
  await loadTools();
  say("");
  document.body.dataset.ready = "";
  const input = $("#file");
  input.addEventListener("change", () => {
    if (input.files.length) {
      take(input.files[0]);
    }
    input.value = "";
  });
  // A file dropped anywhere on the page is taken, instead of the browser opening it.
  const drop = $("#drop");
  window.addEventListener("dragover", (event) => {
    event.preventDefault();
    drop.classList.add("over");
  });
  window.addEventListener("dragleave", () => drop.classList.remove("over"));
  window.addEventListener("drop", (event) => {
    event.preventDefault();
    drop.classList.remove("over");
    if (event.dataTransfer.files.length) {
      take(event.dataTransfer.files[0]);
    }
  });
  $("#language").addEventListener("click", () => {
    language = language === "he" ? "en" : "he";
    applyLanguage();
  });
  $("#repair").addEventListener("click", repair);
  $("#encode").addEventListener("click", () => encode(argumentFor(current.name)));
  $("#encode-repaired").addEventListener("click", () => encode(argumentFor(repairedName(current.name))));
}

start();
