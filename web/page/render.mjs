// Drawing the page: its words in the language chosen, the status line, the findings with
// their lines and the lines a repair changed. What is drawn comes from the core; nothing
// here decides anything about a list.

// How many characters of a long line are drawn on each side of the one found.
const around = 40;

export const $ = (selector, root = document) => root.querySelector(selector);

export function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) {
    made.className = className;
  }
  if (text !== undefined) {
    made.textContent = text;
  }
  return made;
}

// The page's words in the state's language, its direction, and the status line.
export function drawLanguage(state) {
  const root = document.documentElement;
  root.lang = state.language;
  root.dir = state.language === "he" ? "rtl" : "ltr";
  document.title = state.text("title");
  for (const labelled of document.querySelectorAll("[data-t]")) {
    labelled.textContent = state.text(labelled.dataset.t);
  }
  const button = $("#language");
  button.textContent = state.text("switchTo");
  button.lang = state.language === "he" ? "en" : "he";
  drawStatus(state);
}

export function drawStatus(state) {
  const { key, values, trouble } = state.status;
  const status = $("#status");
  status.textContent = key ? state.text(key, values) : "";
  status.classList.toggle("trouble", trouble);
}

// The tools' text with every one of names in it isolated, so that a Hebrew file name reads
// as one piece in its own direction and does not reorder the English around it.
export function withNames(text, names) {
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

// Characters a reader would not see, or would take for others: controls, direction marks,
// zero-width and unusual spaces, combining points.
const unseen = /[\p{Cc}\p{Cf}\p{Zl}\p{Zp}\p{Mn}\u00a0\u2000-\u200a\u202f\u205f\u3000\ufeff]/u;

function codeOf(character) {
  return "U+" + character.codePointAt(0).toString(16).toUpperCase().padStart(4, "0");
}

// Draws line right to left with the characters at the indexes in marked marked (an index
// past the end marks the end), and every unseen character as its code; a long line is cut
// around the first mark.
export function drawLine(line, marked = new Set()) {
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

export function difference(before, after) {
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

// A table's head row, a column for each key of the page's words.
function headOf(state, keys) {
  const head = element("thead");
  const row = element("tr");
  for (const key of keys) {
    row.append(element("th", "", state.text(key)));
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

// One row per finding, with the line it is on (from lines, a Map by number) drawn and the
// character at its column marked.
export function drawFindings(state, table, findings, lines, names) {
  const body = element("tbody");
  for (const found of findings) {
    const row = element("tr");
    row.className = found.severity;
    // In a workbook or a document, the cell or the paragraph the line comes from.
    cell(row, state.text("line"), found.place ?? String(found.line), "number");
    cell(row, state.text("column"), String(found.column), "number");
    cell(row, state.text("severity"), element("span", "badge " + found.severity, state.text(found.severity)));
    const message = cell(row, state.text("message"), withNames(found.message, names), "message");
    message.dir = "ltr";
    if (found.rule) {
      message.append(" ", element("code", "rule", `[${found.rule}]`));
    }
    cell(row, state.text("text"), drawLine(lines.get(found.line) ?? "", new Set([found.column - 1])), "line");
    body.append(row);
  }
  table.replaceChildren(headOf(state, ["line", "column", "severity", "message", "text"]), body);
}

// One row per changed line, before and after, with what went and what came marked (the
// indexes of difference).
export function drawChanges(state, table, rows) {
  const body = element("tbody");
  for (const { number, before, after, removed, added } of rows) {
    const row = element("tr");
    cell(row, state.text("line"), String(number), "number");
    cell(row, state.text("before"), drawLine(before, removed), "before");
    cell(row, state.text("after"), drawLine(after, added), "after");
    body.append(row);
  }
  table.replaceChildren(headOf(state, ["line", "before", "after"]), body);
}
