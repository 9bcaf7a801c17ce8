// The page around the core: it takes the file chosen or dropped, runs contract-check,
// contract-encoder and contract-dump on it in the core, says in one sentence whether the
// list can be used, and offers the one action that makes contracts.bin from it. Nothing is
// sent anywhere.
import { Core } from "./core.mjs";
import { $, difference, drawChanges, drawKinds, drawLanguage, drawSplit, drawStatus, drawTranscript, element, withNames } from "./render.mjs";
import { PageState } from "./state.mjs";
import { dumpFields, explainEncoder } from "./texts.mjs";
import { kindsOf, verdictOf } from "./verdict.mjs";

// How many changed lines and contracts are drawn; the rest are counted.
const shownRows = 500;
// A file larger than this shows how far the tools have read it, and can be cancelled.
const largeFile = 1 << 20;
// How many lines of a sheet are shown before its split, and after.
const sheetLines = { before: 4, after: 10 };

function download(link, bytes, name, type) {
  if (link.href) {
    URL.revokeObjectURL(link.href);
  }
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
}

const megabytes = (bytes) => (bytes / 2 ** 20).toFixed(1);

class Page {
  #state;
  #core;
  // The file chosen, kept to be put into the core again after a cancel.
  #file = null;
  // The repair of a sheet made for its preview, which the primary action then takes.
  #repaired = null;
  #verdict = null;
  // The tool's texts on the page, said again in another language.
  #texts = [];
  // The work of the primary action begun before its press, each part where begun: {repair:
  // the promise of the repair's result, language: the one its report is in, encode: {file,
  // result: the promise of the encoder's}}; null when none is.
  #early = null;
  // Whether a run the status line tells of is under way.
  #busy = false;

  constructor(state, core) {
    this.#state = state;
    this.#core = core;
    core.onProgress = (done, size) => this.#showProgress(done, size);
  }

  #say(key, values, trouble) {
    this.#state.say(key, values, trouble);
    drawStatus(this.#state);
    $("#status").classList.remove("echo");
  }

  // The names to isolate in the tools' text: the dropped file's and its repaired list's.
  #names() {
    const { name, fixed } = this.#state.file;
    return [name, fixed];
  }

  #showProgress(done, size) {
    const progress = $("#progress");
    // Work begun early reads files too, unasked.
    if (size <= largeFile || !this.#busy) {
      return;
    }
    progress.hidden = false;
    $("progress", progress).value = done / size;
    $(".amount", progress).textContent = this.#state.text("progress", { done: megabytes(done), size: megabytes(size) });
  }

  // Runs work, a call of the core, with the status line saying key and the primary button
  // held; a run the page cancelled or the browser stopped ends in a sentence, and the file
  // is put into the fresh core again. Nothing then.
  async #working(key, values, work) {
    this.#say(key, values);
    $("#primary").disabled = true;
    $("#cancel").disabled = false;
    this.#busy = true;
    try {
      return await work();
    } catch (failure) {
      if (!failure.cancelled) {
        console.error(failure);
      }
      $("#progress").hidden = true;
      this.#say(failure.cancelled ? "cancelled" : "stopped", {}, !failure.cancelled);
      this.#repaired = null;
      await this.#put().catch(() => {});
      $("#primary").disabled = false;
      return null;
    } finally {
      this.#busy = false;
      $("#progress").hidden = true;
      $("#primary").disabled = false;
    }
  }

  #put() {
    return this.#core.put(this.#file.name, this.#file);
  }

  // Ends a run: the sentence said in the live region, and focus on where it is shown.
  // A result that is not trouble is said where it is shown, so the live region says it
  // unseen. Focus moves in the next frame: a focus lays the page out, and at once it did so
  // in the task that drew the result, which made one long task of the two.
  #announce(key, values, trouble, focus) {
    this.#say(key, values, trouble);
    $("#status").classList.toggle("echo", !trouble && Boolean(focus));
    if (focus) {
      requestAnimationFrame(() => focus.focus());
    }
  }

  async take(file) {
    for (const view of document.querySelectorAll("section")) {
      view.hidden = true;
    }
    document.body.classList.remove("acting");
    this.#file = file;
    this.#repaired = null;
    this.#texts = [];
    // What was begun for the file before ends, so that it keeps the tools from this one.
    if (this.#early) {
      this.#early = null;
      this.#core.cancel();
    }
    const { name } = file;
    const putting = this.#core.put(name, file);
    // A large list is repaired beside its check from the start, in a Worker of its own, so
    // that the press finds the repair done; most lists that are checked need it.
    const contracts = /\.bin$/i.test(name);
    if (file.size > largeFile && !contracts) {
      this.#core.begin(name, this.#state.language, file);
    }
    const put = await this.#working("checking", { name }, () => putting);
    if (!put) {
      return;
    }
    if (put.unreadable) {
      this.#core.drop();
      this.#say("unreadable", {}, true);
      return;
    }
    this.#state.take({ name, fixed: put.fixed, size: file.size, office: put.office });
    if (put.contracts || contracts) {
      this.#core.drop();
      await this.#dump();
      return;
    }
    await this.#check();
  }

  async #check() {
    const { name, fixed } = this.#state.file;
    const report = await this.#working("checking", { name }, async () => {
      const checked = await this.#core.check(name, this.#state.language);
      const verdict = verdictOf(checked, this.#state.file.office);
      this.#begin(verdict);
      // A sheet is split at once, so that its first lines are shown before and after.
      if (verdict.columns) {
        const repaired = await this.#core.repair(name, fixed, true, this.#state.language);
        this.#encodeEarly(repaired, verdict);
        const before = await this.#core.lines(name, Array.from({ length: sheetLines.before }, (_, i) => i + 1));
        const after = repaired.bytes ? await this.#core.lines(fixed, Array.from({ length: sheetLines.after }, (_, i) => i + 1)) : new Map();
        // Lines past the end of a short list come back empty.
        const shown = (lines) => Array.from(lines.values()).join("\n").trimEnd().split("\n");
        return { ...checked, verdict, repaired, split: { before: shown(before), after: shown(after) } };
      }
      return { ...checked, verdict };
    });
    if (!report) {
      return;
    }
    this.#repaired = report.repaired ?? null;
    this.#verdict = report.verdict;
    this.#showList(report);
  }

  #showList({ findings, notes, counts, trouble, lines, verdict, split }) {
    const view = $("#list-view");
    const names = this.#names();
    $(".file-name", view).textContent = this.#state.file.name;
    const sentence = $(".verdict", view);
    const summary = counts ? this.#spoken({ form: "summary", message: counts.summary, parameters:
      Object.fromEntries(["contracts", "dataLines", "errors", "warnings"].map((count) => [count, String(counts[count])])) }) : null;
    this.#spoken(...findings, ...notes);
    // The tool's words, in the language they are in, about the file named.
    const said = (tag, className, { message }) => {
      const holder = element(tag, className);
      holder.lang = this.#state.language;
      holder.append(withNames(message, names));
      return holder;
    };
    this.#state.draw(() => {
      sentence.textContent = this.#state.text(verdict.key, verdict.values);
      sentence.classList.toggle("trouble", verdict.action === null || verdict.blocking.length > 0);
      $(".summary", view).textContent = summary?.message ?? "";
      $(".summary", view).lang = this.#state.language;
      drawKinds(this.#state, $(".findings", view), kindsOf(findings), lines, names, "findingsCaption");
      $(".findings", view).hidden = findings.length === 0;
      const primary = $("#primary");
      primary.hidden = verdict.action === null;
      if (verdict.action) {
        primary.textContent = this.#state.text(verdict.action);
      }
      if (split) {
        drawSplit(this.#state, $(".split-lines", view), split.before, split.after);
      }
      // What keeps contracts.bin from being made.
      $(".blocking", view).replaceChildren(...kindsOf(verdict.blocking).map((kind) => said("li", "message", kind)));
      $(".notes", view).replaceChildren(...notes.map((note) => said("p", "note message", note)));
    });
    $(".split", view).hidden = !split;
    view.hidden = false;
    document.body.classList.toggle("acting", verdict.action !== null);
    this.#announce(verdict.key, verdict.values, trouble !== "" && trouble !== undefined, sentence);
  }

  // Whether the primary action on verdict begins with the encoder on the list as it is: a
  // workbook or a document is encoded as the list --fix writes of it.
  #encodesAsItIs(verdict) {
    return verdict.action === "encode" && !this.#state.file.office;
  }

  // Begins the work the primary action on verdict runs, in the state it leaves the core in:
  // the encoder on a clean list; the repair begun beside the check, which the core takes
  // where the action runs the same one; work begun for another action ends.
  #begin(verdict) {
    const { name, fixed } = this.#state.file;
    const { language } = this.#state;
    this.#early = null;
    if (this.#encodesAsItIs(verdict)) {
      this.#core.drop();
      this.#early = { encode: { file: name, result: this.#core.encode(name) } };
      return;
    }
    const repair = verdict.action ? this.#core.adopt(name, verdict.columns, language) : this.#core.drop();
    if (!repair) {
      return;
    }
    const early = { language, repair };
    this.#early = early;
    repair.then((repaired) => {
      if (this.#early === early) {
        this.#encodeEarly(repaired, verdict);
      }
    }, () => {});
  }

  // Begins the encoder on the repaired list where the repair leaves nothing that stops it.
  #encodeEarly(repaired, verdict) {
    const { fixed } = this.#state.file;
    if (repaired.bytes === null || (repaired.counts?.errors ?? 0) > 0 || verdict.blocking.length > 0) {
      return;
    }
    this.#early = { ...this.#early, encode: { file: fixed, result: this.#core.encode(fixed) } };
  }

  // The primary action: contracts.bin from a clean list at once; else the repair, then
  // contracts.bin from the repaired list when nothing that stops it is left.
  async act() {
    const { name, fixed } = this.#state.file;
    if (this.#encodesAsItIs(this.#verdict)) {
      await this.#encode(name);
      return;
    }
    // The repair begun early is the press's in the language of the page, which its report is
    // in; a repair run now is not the one begun, nor is the encoder's run after it.
    const repair = this.#repaired || this.#early?.language !== this.#state.language ? null : this.#early.repair;
    if (!this.#repaired && !repair) {
      this.#early = null;
    }
    const repaired = this.#repaired ?? await this.#working("repairing", {}, () => repair ?? this.#core.repair(name, fixed, this.#verdict.columns, this.#state.language));
    if (!repaired) {
      return;
    }
    this.#repaired = null;
    const left = await this.#showRepair(repaired, this.#verdict.blocking.length > 0);
    if (left === 0) {
      await this.#encode(fixed);
    }
    this.#early = null;
    if (repaired.bytes !== null && !this.#verdict.columns) {
      await this.#showChanges();
    }
  }

  // Draws what the repair did and what is left; the count of errors left, null when no
  // list was written. With blocked, the list has what the repair cannot mend, and no
  // contracts.bin is made from it whatever is left.
  async #showRepair(repaired, blocked) {
    const { fixed } = this.#state.file;
    const view = $("#repair-view");
    const names = this.#names();
    const outcome = $(".outcome", view);
    const written = repaired.bytes !== null;
    $("#download-repaired").hidden = !written;
    for (const part of view.querySelectorAll(".scroll, h3, .more, .unchanged, .nothing-left")) {
      part.hidden = !written;
    }
    const done = repaired.repairs.concat(repaired.notes.filter((note) => note.file !== fixed));
    this.#spoken(...done, ...repaired.findings);
    this.#state.draw(() => {
      $(".repairs", view).replaceChildren(...done.map((one) => {
        const item = element("li", "message", "");
        item.lang = this.#state.language;
        item.append(withNames(one.line ? `${one.line}:${one.column}: ${one.message}` : one.message, names));
        return item;
      }));
    });
    $("#encode-view").hidden = true;
    if (!written) {
      // --fix says why it wrote nothing in a note; a list in no known encoding has the
      // page's own words on what to do, another (an empty file, a damaged workbook) its
      // error's, which says it.
      const unknown = repaired.notes.some((note) => note.form === "unwritten/unknown-encoding");
      const error = repaired.findings.find((found) => found.severity === "error");
      const reason = () => (repaired.trouble ? repaired.trouble.trimEnd().split("\n").at(-1)
                            : unknown || !error ? this.#state.text("unknownEncoding") : error.message);
      this.#state.draw(() => {
        outcome.textContent = this.#state.text("cannotRepair", { reason: reason() });
      });
      outcome.classList.add("trouble");
      view.hidden = false;
      $("#primary").hidden = true;
      document.body.classList.remove("acting");
      this.#announce("cannotRepair", { reason: reason() }, true, outcome);
      return null;
    }
    download($("#download-repaired"), repaired.bytes, fixed, "text/plain");
    const left = repaired.findings.filter((found) => found.file === fixed || found.file === "./" + fixed);
    const leftLines = await this.#core.lines(fixed, new Set(left.map((found) => found.line))).catch(() => new Map());
    const errors = Math.max(repaired.counts?.errors ?? 0, blocked ? this.#verdict.blocking.length : 0);
    // The changed lines are drawn once contracts.bin is made.
    $(".unchanged", view).hidden = true;
    $(".changes", view).hidden = true;
    $(".more", view).textContent = "";
    this.#state.draw(() => {
      outcome.textContent = errors ? this.#state.text("notMade", { count: errors }) : "";
      drawKinds(this.#state, $(".left", view), kindsOf(left), leftLines, names, "leftCaption");
      $(".left", view).hidden = left.length === 0;
      $(".nothing-left", view).hidden = left.length > 0;
    });
    outcome.classList.toggle("trouble", errors > 0);
    view.hidden = false;
    if (errors) {
      $("#primary").hidden = true;
      document.body.classList.remove("acting");
      this.#announce("notMade", { count: errors }, true, outcome);
    }
    return errors;
  }

  // The lines --fix changed, beside what they became; a new file dropped meanwhile draws
  // its own views.
  async #showChanges() {
    const file = this.#file;
    const { name, fixed } = this.#state.file;
    const changed = await this.#core.changed(name, fixed, shownRows, this.#state.language).catch(async (failure) => {
      if (failure.cancelled && file === this.#file) {
        await this.#put().catch(() => {});
      }
      return null;
    });
    if (!changed || file !== this.#file) {
      return;
    }
    const view = $("#repair-view");
    const rows = changed.first.map((row) => ({ ...row, ...difference(Array.from(row.before), Array.from(row.after)) }));
    this.#state.draw(() => {
      drawChanges(this.#state, $(".changes", view), rows);
      $(".unchanged", view).hidden = changed.count > 0;
      $(".changes", view).hidden = changed.count === 0;
      $(".more", view).textContent = changed.count > shownRows ? this.#state.text("moreChanges", { shown: shownRows, all: changed.count }) : "";
    });
  }

  // Encodes a file of the tools' folder: the dropped list, or its repaired list; with what
  // the encoder began on it early, when it did.
  async #encode(file) {
    const early = this.#early?.encode;
    this.#early = null;
    const result = await this.#working("encoding", {}, () => (early?.file === file ? early.result : this.#core.encode(file)));
    if (!result) {
      return;
    }
    const view = $("#encode-view");
    const made = result.bytes !== null;
    const outcome = $(".outcome", view);
    this.#state.draw(() => {
      outcome.textContent = this.#state.text(made ? "done" : "failed");
      drawTranscript(this.#state, $(".run", view), result, this.#names(), (line) => explainEncoder(this.#state.language, line));
    });
    outcome.classList.toggle("trouble", !made);
    const link = $("#download-bin");
    link.hidden = !made;
    if (made) {
      download(link, result.bytes, "contracts.bin", "application/octet-stream");
      link.click();
    }
    view.hidden = false;
    this.#announce(made ? "done" : "failed", {}, !made, outcome);
  }

  async #dump() {
    const { name } = this.#state.file;
    const dumped = await this.#working("dumping", { name }, () => this.#core.dump(name, shownRows));
    if (!dumped) {
      return;
    }
    const { info, contracts } = dumped;
    const view = $("#dump-view");
    $(".file-name", view).textContent = name;
    const trouble = $(".trouble-text", view);
    trouble.hidden = info.status === 0;
    trouble.textContent = info.err;
    // --info's fields, "name: value" a line, each named in the page's words beside its own.
    const held = info.out.split("\n").filter(Boolean).map((line) => line.split(/: (.*)/));
    const count = Number(new Map(held).get("contracts") ?? 0);
    const list = $(".contracts", view);
    list.replaceChildren(...contracts.map((contract) => {
      const item = element("li");
      item.append(element("bdi", "name", contract.name));
      for (const line of contract.data) {
        const data = element("bdi", "data", line);
        data.dir = "rtl";
        item.append(data);
      }
      return item;
    }));
    this.#state.draw(() => {
      const table = $(".info", view);
      const body = element("tbody");
      for (const [field, value] of held) {
        const row = element("tr");
        const label = element("th", "", dumpFields[field]?.[this.#state.language] ?? field);
        label.scope = "row";
        const own = element("code", "field", field);
        own.lang = "en";
        label.append(" ", own);
        row.append(label, element("td", "", value));
        body.append(row);
      }
      table.replaceChildren(element("caption", "", this.#state.text("infoCaption")), body);
      table.hidden = held.length === 0;
      $(".more", view).textContent = count > shownRows ? this.#state.text("moreContracts", { shown: shownRows, all: count }) : "";
      $("h2 span", view).textContent = this.#state.text(info.status === 0 ? "inside" : "broken");
    });
    view.hidden = false;
    this.#announce("", {}, info.status !== 0, $("h2", view));
  }

  cancel() {
    this.#early = null;
    this.#core.cancel();
  }

  // Keeps the tool's texts shown, each {form, parameters, message}, to say them again in
  // another language; the first of them.
  #spoken(...texts) {
    this.#texts.push(...texts.filter((text) => text.form));
    return texts[0];
  }

  // The page's words in the other language at once, then the tool's, which its catalog
  // gives.
  async switchLanguage() {
    this.#state.switchLanguage();
    drawLanguage(this.#state);
    this.#state.redraw();
    const { language } = this.#state;
    const texts = this.#texts;
    if (!texts.length) {
      return;
    }
    const words = await this.#core.words(texts.map(({ form, parameters }) => ({ form, parameters })), language).catch(() => null);
    if (words && this.#state.language === language && texts === this.#texts) {
      texts.forEach((text, i) => { text.message = words[i]; });
      this.#state.redraw();
    }
  }
}

function start() {
  const state = new PageState();
  state.say("loading");
  drawLanguage(state);
  const page = new Page(state, new Core());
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
  $("#primary").addEventListener("click", () => page.act());
  $("#cancel").addEventListener("click", () => page.cancel());
}

start();
