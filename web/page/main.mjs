// The page around the core: it takes the file chosen or dropped, runs contract-check,
// contract-encoder and contract-dump on it in the core, and draws what they report. Nothing
// is sent anywhere.
import { Core } from "./core.mjs";
import { $, difference, drawChanges, drawFindings, drawLanguage, drawStatus, element, withNames } from "./render.mjs";
import { PageState } from "./state.mjs";

// How many changed lines and contracts are drawn; the rest are counted.
const shownRows = 500;

// Lets the browser draw the status line before a long run holds the page.
function paint() {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

function download(link, bytes, name, type) {
  if (link.href) {
    URL.revokeObjectURL(link.href);
  }
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
}

class Page {
  #state;
  #core;

  constructor(state, core) {
    this.#state = state;
    this.#core = core;
  }

  #say(key, values, trouble) {
    this.#state.say(key, values, trouble);
    drawStatus(this.#state);
  }

  // The names to isolate in the tools' text: the dropped file's and its repaired list's.
  #names() {
    const { name, fixed } = this.#state.file;
    return [name, fixed];
  }

  // Runs work on the core. A run the browser stopped (out of memory) is said, and the core
  // starts afresh, so that the next file finds it working.
  async #guarded(work) {
    try {
      return work();
    } catch (failure) {
      console.error(failure);
      this.#say("outOfMemory", {}, true);
      await this.#core.restart();
      return null;
    }
  }

  async take(file) {
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch {
      this.#say("unreadable", {}, true);
      return;
    }
    for (const view of document.querySelectorAll("section")) {
      view.hidden = true;
    }
    const { name } = file;
    this.#core.put(name, bytes);
    this.#state.take({ name, fixed: this.#core.fixedName(name) });
    if (this.#core.isContracts(name) || /\.bin$/i.test(name)) {
      await this.#dump();
    } else {
      await this.#check();
    }
  }

  async #check() {
    const { name } = this.#state.file;
    this.#say("checking", { name });
    await paint();
    const report = await this.#guarded(() => {
      const checked = this.#core.check(name);
      // The lines the findings are on, as contract-check reads the list.
      return { ...checked, lines: this.#core.lines(name, new Set(checked.findings.map((found) => found.line))) };
    });
    if (!report) {
      return;
    }
    this.#showList(report);
    this.#say(report.trouble ? "unreadable" : "checked", {}, Boolean(report.trouble));
  }

  #showList({ status, findings, notes, summary, trouble, lines }) {
    const view = $("#list-view");
    const names = this.#names();
    const { name } = this.#state.file;
    $(".file-name", view).textContent = name;
    // A list that cannot be read has contract-check's complaint for a summary.
    $(".summary", view).replaceChildren(withNames(trouble ? trouble.trimEnd().split("\n").at(-1) : `${name}: ${summary}`, names));
    $(".none", view).hidden = status !== 0;
    this.#state.draw(() => {
      drawFindings(this.#state, $(".findings", view), findings, lines, names);
      $(".findings", view).hidden = findings.length === 0;
    });
    $(".notes", view).replaceChildren(...notes.map((note) => {
      const paragraph = element("p", "note message");
      paragraph.append(withNames(note.message, names));
      return paragraph;
    }));
    $("#repair").disabled = Boolean(trouble);
    $("#encode").disabled = Boolean(trouble);
    view.hidden = false;
  }

  async repair() {
    const { name, fixed } = this.#state.file;
    this.#say("repairing");
    await paint();
    const repaired = await this.#guarded(() => {
      const result = this.#core.repair(name, fixed);
      return { ...result, changed: result.bytes && this.#core.changedLines(name, fixed, shownRows) };
    });
    if (!repaired) {
      return;
    }
    if (!repaired.bytes) {
      this.#say("unreadable", {}, true);
      return;
    }
    const view = $("#repair-view");
    const names = this.#names();
    // The transcript of --fix: lines on the list (the count per kind, notes on its lines),
    // then the report on the repaired list.
    const printed = repaired.printed.split("\n");
    $(".kinds", view).replaceChildren(...printed.filter((line) => line.startsWith(name + ":")).map((line) => {
      const item = element("li");
      item.append(withNames(line.slice(name.length + 1).trimStart(), names));
      return item;
    }));
    $(".left", view).replaceChildren(withNames(printed.filter((line) => line.startsWith(fixed + ":")).join("\n"), names));
    download($("#download-repaired"), repaired.bytes, fixed, "text/plain");
    // Compared once; a change of language draws the same rows again.
    const { count, first } = repaired.changed;
    const rows = first.map((row) => ({ ...row, ...difference(Array.from(row.before), Array.from(row.after)) }));
    this.#state.draw(() => {
      drawChanges(this.#state, $(".changes", view), rows);
      $(".unchanged", view).hidden = count > 0;
      $(".changes", view).hidden = count === 0;
      $(".more", view).textContent = count > shownRows ? this.#state.text("moreChanges", { shown: shownRows, all: count }) : "";
    });
    view.hidden = false;
    this.#say("");
    view.scrollIntoView({ block: "nearest" });
  }

  // Encodes the dropped list, or its repaired list when repaired is true; a workbook or a
  // document as the list --fix writes from it, the only form of it the encoder reads.
  async encode(repaired) {
    const { name, fixed } = this.#state.file;
    this.#say("encoding");
    await paint();
    const result = await this.#guarded(() => {
      const office = !repaired && this.#core.isOffice(name);
      if (office && !this.#core.repair(name, fixed).bytes) {
        return this.#core.encode(name);
      }
      return this.#core.encode(repaired || office ? fixed : name);
    });
    if (!result) {
      return;
    }
    const view = $("#encode-view");
    const made = result.bytes !== null;
    this.#state.draw(() => {
      $(".outcome", view).textContent = this.#state.text(made ? "done" : "failed");
    });
    $(".run", view).replaceChildren(withNames(result.printed, this.#names()));
    const link = $("#download-bin");
    link.hidden = !made;
    if (made) {
      download(link, result.bytes, "contracts.bin", "application/octet-stream");
      link.click();
    }
    view.hidden = false;
    this.#say("");
    view.scrollIntoView({ block: "nearest" });
  }

  async #dump() {
    const { name } = this.#state.file;
    this.#say("dumping", { name });
    await paint();
    const dumped = await this.#guarded(() => this.#core.dump(name));
    if (!dumped) {
      return;
    }
    const { info, text } = dumped;
    const view = $("#dump-view");
    $(".file-name", view).textContent = name;
    const trouble = $(".trouble-text", view);
    trouble.hidden = info.status === 0;
    trouble.textContent = info.err;
    // --info's fields, "name: value" a line; the count of contracts among them.
    const held = new Map(info.out.split("\n").filter(Boolean).map((line) => line.split(/: (.*)/)));
    $(".info", view).replaceChildren(...Array.from(held, ([field, value]) => [element("dt", "", field), element("dd", "", value)]).flat());
    const contracts = Number(held.get("contracts") ?? 0);
    // The first contracts of contract-dump's text, a line each: a contract's name, then its
    // data lines.
    const list = $(".contracts", view);
    list.replaceChildren();
    const lines = text.status === 0 ? text.out : "";
    let item = null;
    for (let start = 0, drawn = 0; start < lines.length;) {
      const found = lines.indexOf("\n", start);
      const end = found < 0 ? lines.length : found;
      const line = lines.slice(start, end);
      start = end + 1;
      if (!this.#core.isDataLine(line)) {
        if (++drawn > shownRows) {
          break;
        }
        item = element("li");
        item.append(element("bdi", "name", line));
        list.append(item);
      } else if (item) {
        const data = element("bdi", "data", line);
        data.dir = "rtl";
        item.append(data);
      }
    }
    this.#state.draw(() => {
      $(".more", view).textContent = contracts > shownRows ? this.#state.text("moreContracts", { shown: shownRows, all: contracts }) : "";
      $("h2 span", view).textContent = this.#state.text(info.status === 0 ? "inside" : "broken");
    });
    view.hidden = false;
    this.#say("");
  }

  switchLanguage() {
    this.#state.switchLanguage();
    drawLanguage(this.#state);
    this.#state.redraw();
  }
}

async function start() {
  const state = new PageState();
  state.say("loading");
  drawLanguage(state);
  const page = new Page(state, await Core.load());
  state.say("");
  drawStatus(state);
  document.body.dataset.ready = "";
  const input = $("#file");
  input.addEventListener("change", () => {
    if (input.files.length) {
      page.take(input.files[0]);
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
      page.take(event.dataTransfer.files[0]);
    }
  });
  $("#language").addEventListener("click", () => page.switchLanguage());
  $("#repair").addEventListener("click", () => page.repair());
  $("#encode").addEventListener("click", () => page.encode(false));
  $("#encode-repaired").addEventListener("click", () => page.encode(true));
}

start();
