import { grouped } from "./texts.mjs";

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
  for (const named of document.querySelectorAll("[data-t-label]")) {
    named.setAttribute("aria-label", state.text(named.dataset.tLabel));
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
// as one piece in its own direction and does not reorder the English around it; so is a
// quotation without Hebrew (the encoder's message quoted in a Hebrew one), left to right.
export function withNames(text, names) {
  const pieces = document.createDocumentFragment();
  const quotations = text.match(/"[^"\u0590-\u05ff]+"/g) ?? [];
  names = [...names, ...quotations.filter((quoted) => /[A-Za-z]/.test(quoted))];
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
    const isolated = element("bdi", "", found);
    if (found.startsWith('"')) {
      isolated.dir = "ltr";
    }
    pieces.append(rest.slice(0, at), isolated);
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
  // Characters that are neither marked nor unseen are drawn a run at a time, one text node
  // each: a node a character made 8,000 nodes of a hundred places, 130 ms of layout.
  let run = "";
  for (let i = from; i < to; ++i) {
    const character = characters[i];
    const shown = unseen.test(character);
    if (!shown && !marked.has(i)) {
      run += character;
      continue;
    }
    if (run) {
      holder.append(run);
      run = "";
    }
    const piece = shown ? element("span", "shown", codeOf(character)) : character;
    if (marked.has(i)) {
      // Neighbouring marked characters share one mark.
      const last = holder.lastChild;
      const mark = marked.has(i - 1) && last?.tagName === "MARK" ? last : holder.appendChild(element("mark"));
      mark.append(piece);
    } else {
      holder.append(piece);
    }
  }
  if (run) {
    holder.append(run);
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

// A table's caption and head row, a column for each key of the page's words.
function headOf(state, table, captionKey, keys) {
  const caption = element("caption", "", state.text(captionKey));
  const head = element("thead");
  const row = element("tr");
  for (const key of keys) {
    row.append(element("th", "", state.text(key)));
  }
  head.append(row);
  return [caption, head];
}

function cell(row, label, content, className) {
  const td = element("td", className);
  td.dataset.label = label;
  td.append(content);
  row.append(td);
  return td;
}

// How many places of a kind its row names before it is opened.
const firstPlaces = 3;

// A place as a person reads it: "12:4", the line and the column; in a workbook or a
// document, the cell or the paragraph the line comes from ("חוזים!B12").
const placeOf = ({ line, column, place }) => place ?? `${line}:${column}`;

// The line at a place (from lines, a Map by number), with the character at its column marked.
function lineAt(lines, place) {
  return drawLine(lines.get(place.line) ?? "", new Set([place.column - 1]));
}

// How many rows of kinds are drawn at once; the rest follow a batch a frame, so that no task
// of the page lays out all of them: a hundred rows at once held it for 90 ms of layout.
const rowsAtOnce = 20;

// One row per kind of finding (kindsOf): its severity, count, words and first places, with
// the first place's line drawn; it opens to every place, each with its line.
export function drawKinds(state, table, kinds, lines, names, captionKey) {
  const rowOf = (kind) => {
    const row = element("tr");
    row.className = kind.severity;
    cell(row, state.text("severity"), element("span", "badge " + kind.severity, state.text(kind.severity)));
    cell(row, state.text("count"), String(kind.places.length), "number count");
    const message = cell(row, state.text("message"), withNames(kind.message, names), "message");
    // The tool's words come in the page's language.
    message.lang = state.language;
    if (kind.rule) {
      const rule = element("code", "rule", kind.rule);
      rule.lang = "en";
      message.append(" ", rule);
    }
    const where = cell(row, state.text("places"), "", "places");
    const shown = kind.places.slice(0, firstPlaces).map(placeOf).join(", ");
    const rest = kind.places.length - firstPlaces;
    // A workbook's or a document's places are its cells and paragraphs, not lines.
    const first = kind.places[0].place === undefined ? state.text("firstPlaces", { places: shown }) : shown;
    where.append(element("span", "first", first + (rest > 0 ? " " + state.text("morePlaces", { count: rest }) : "")));
    if (kind.places[0].line > 0) {
      where.append(lineAt(lines, kind.places[0]));
    }
    if (kind.places.length > 1) {
      const every = element("details");
      every.append(element("summary", "", state.text("allPlaces", { count: kind.places.length })));
      const list = element("ol", "every");
      for (const place of kind.places) {
        const item = element("li");
        item.append(element("span", "place", placeOf(place)), " ", lineAt(lines, place));
        list.append(item);
      }
      every.append(list);
      where.append(every);
    }
    return row;
  };
  const body = element("tbody");
  body.append(...kinds.slice(0, rowsAtOnce).map(rowOf));
  table.replaceChildren(...headOf(state, table, captionKey, ["severity", "count", "message", "places"]), body);
  // From the second frame on, past the one that lays out the first rows and takes the
  // focus; a table drawn again meanwhile, in another language, draws its own rows.
  const drawFrom = (from) => requestAnimationFrame(() => {
    if (body.parentNode === table && from < kinds.length) {
      body.append(...kinds.slice(from, from + rowsAtOnce).map(rowOf));
      drawFrom(from + rowsAtOnce);
    }
  });
  if (kinds.length > rowsAtOnce) {
    requestAnimationFrame(() => drawFrom(rowsAtOnce));
  }
}

// One row per changed line, before and after, with what went and what came marked (the
// indexes of difference).
export function drawChanges(state, table, rows, captionKey = "changesCaption") {
  // The lines of a workbook or a document are named by their cells or paragraphs, as its
  // findings are.
  const where = rows.some(({ place }) => place !== undefined) ? "places" : "line";
  const body = element("tbody");
  for (const { number, place, before, after, removed, added } of rows) {
    const row = element("tr");
    cell(row, state.text(where), place ?? String(number), "number");
    cell(row, state.text("before"), drawLine(before, removed), "before");
    cell(row, state.text("after"), drawLine(after, added), "after");
    body.append(row);
  }
  table.replaceChildren(...headOf(state, table, captionKey, [where, "before", "after"]), body);
}

// The first lines of a sheet beside the first lines its split makes: two columns of lines.
export function drawSplit(state, table, before, after) {
  const body = element("tbody");
  const row = element("tr");
  for (const [label, lines, side] of [["before", before, "before"], ["after", after, "after"]]) {
    const list = element("ol", "lines");
    for (const line of lines) {
      const item = element("li");
      item.append(drawLine(line));
      list.append(item);
    }
    cell(row, state.text(label), list, side);
  }
  body.append(row);
  const [caption, head] = headOf(state, table, "sheetCaption", ["before", "after"]);
  table.replaceChildren(caption, head, body);
}

// The head of a tool's transcript, each line with what it means beside it (explain), then
// how many lines were not shown.
export function drawTranscript(state, holder, { head, more }, names, explain) {
  const lines = head.split("\n");
  while (lines.length && lines.at(-1) === "") {
    lines.pop();
  }
  const rows = lines.map((line) => {
    const row = element("div", "said");
    const english = element("code", "english");
    english.lang = "en";
    english.dir = "ltr";
    english.append(withNames(line, names));
    row.append(english);
    const meaning = explain(line);
    if (meaning) {
      row.append(element("span", "meaning", meaning));
    }
    return row;
  });
  if (more > 0) {
    rows.push(element("div", "more-lines", state.text("moreLines", { count: grouped(more) })));
  }
  holder.replaceChildren(...rows);
}
