// The page's calls into the core: the tools' own C++, compiled to WebAssembly in
// contract-tools.js, run in a Worker so that the page never waits on them. The dropped file
// is written into their in-memory file system; each call runs a tool there as its command
// line would, or asks the core one of its rules.
import { serveTools, windowedReader } from "./worker.mjs";

// The findings, notes, repairs and summary of a report of contract-check --format json: one
// object a line, a finding or a note with its severity, a repair of --fix, the summary with
// its counts. A note that names no line is about the whole list.
export function readReport(printed) {
  const report = { findings: [], notes: [], repairs: [], summary: "" };
  for (const line of printed.split("\n").filter(Boolean)) {
    const object = JSON.parse(line);
    if (object.summary !== undefined) {
      report.summary = object.summary;
      report.counts = object;
    } else if (object.repair !== undefined) {
      report.repairs.push(object);
    } else if (object.line > 0) {
      report.findings.push(object);
    } else {
      report.notes.push(object);
    }
  }
  return report;
}

// The Worker's script: the tools' script, then the function that serves the page's calls.
// Made from their text, as a blob: a page opened from file:// may start, where it may load
// no script of its own folder into a Worker.
function workerAddress() {
  const script = `"use strict";\nconst createTools = (${toolsScript})();\n(${serveTools})(self, createTools, ${windowedReader});\n`;
  return URL.createObjectURL(new Blob([script], { type: "text/javascript" }));
}

// The reason of a run that was stopped: by the page, or by the browser.
export class Stopped extends Error {
  constructor(cancelled) {
    super(cancelled ? "cancelled" : "the core stopped");
    this.cancelled = cancelled;
  }
}

// One Worker of the tools and the calls it has not answered.
class Tools {
  #worker;
  #calls = new Map();
  #next = 0;

  // onProgress is called with (bytes read, size) while a tool reads the file; onFailure
  // when the Worker itself fails (its script, its memory).
  constructor(address, onProgress, onFailure) {
    this.#worker = new Worker(address);
    this.#worker.onmessage = ({ data }) => {
      if (data.progress !== undefined) {
        onProgress(data.progress, data.size);
        return;
      }
      const call = this.#calls.get(data.id);
      this.#calls.delete(data.id);
      if (data.failure !== undefined) {
        call.reject(new Stopped(false));
      } else {
        call.resolve(data.result);
      }
    };
    this.#worker.onerror = (event) => {
      event.preventDefault();
      onFailure(this);
    };
  }

  // Ends the Worker, and every call waiting on it.
  end(cancelled) {
    this.#worker.terminate();
    for (const call of this.#calls.values()) {
      call.reject(new Stopped(cancelled));
    }
    this.#calls.clear();
  }

  call(call, args, moved = []) {
    const id = this.#next++;
    return new Promise((resolve, reject) => {
      this.#calls.set(id, { resolve, reject });
      this.#worker.postMessage({ id, call, args }, moved);
    });
  }
}

// What a promise of work begun early settles to is asked for later, if at all: until then
// its failure is no one's to report.
function later(promise) {
  promise.catch(() => {});
  return promise;
}

export class Core {
  #address = workerAddress();
  #tools = null;
  // The repair begun in a second Worker when a list is dropped, beside the check in the
  // first: {tools, name, language, repair}, or null.
  #early = null;
  // Called with (bytes read, size) while a tool reads the file.
  onProgress = () => {};

  constructor() {
    this.#start();
  }

  #make() {
    const tools = new Tools(this.#address, (done, size) => {
      if (tools === this.#tools) {
        this.onProgress(done, size);
      }
    }, (failed) => {
      if (failed === this.#tools) {
        this.#stop(false);
      } else if (failed === this.#early?.tools) {
        this.#drop();
      }
    });
    return tools;
  }

  #start() {
    this.#tools = this.#make();
  }

  // Ends the Worker and every call waiting on it, then starts a fresh one, so that the next
  // file finds the tools working; the file the page holds must then be put again. Work
  // begun early ends too.
  #stop(cancelled) {
    this.#drop();
    this.#tools.end(cancelled);
    this.#start();
  }

  cancel() {
    this.#stop(true);
  }

  #call(call, args, moved = []) {
    return this.#tools.call(call, args, moved);
  }

  // The file, a File, as the only one in the tools' folder, which the Worker reads itself,
  // off the page's thread: {fixed: the name contract-check gives its repaired list,
  // contracts: whether it begins as a contracts file does, office: whether as a workbook or
  // a document}, or {unreadable: true}. Work begun early on another file ends.
  put(name, file) {
    this.#drop();
    return this.#call("put", [name, file]);
  }

  // Begins contract-check --fix of the list put last, file, in a second Worker of its own:
  // the repair the primary action would run on a list that is no sheet, while the first
  // Worker checks it.
  begin(name, language, file) {
    this.#drop();
    const tools = this.#make();
    this.#early = {
      tools, name, language,
      repair: later((async () => {
        const { fixed } = await tools.call("put", [name, file]);
        return this.#readRepair(await tools.call("repair", [name, fixed, false, language]));
      })()),
    };
  }

  // Ends the work begun early.
  drop() {
    this.#drop();
  }

  #drop() {
    this.#early?.tools.end(true);
    this.#early = null;
  }

  // The repair begun early, when it is the one of name in language, without --columns; the
  // Worker that runs it takes the first one's place, with the list and its repaired list in
  // its folder. Null otherwise, and the work begun early ends.
  adopt(name, columns, language) {
    const early = this.#early;
    if (!early || columns || early.name !== name || early.language !== language) {
      this.#drop();
      return null;
    }
    this.#early = null;
    this.#tools.end(true);
    this.#tools = early.tools;
    return early.repair;
  }

  // The words of each of texts, {form, parameters}, in language, as contract-check says them.
  words(texts, language) {
    return this.#call("words", [texts, language]);
  }

  // contract-check's report on the list in language ("he" or "en"): {status, findings,
  // notes, summary, counts, lines},
  // and trouble, its complaint, when the list cannot be read.
  async check(name, language) {
    const { status, printed, trouble, lines } = await this.#call("check", [name, language]);
    return { status, trouble, lines, ...readReport(trouble ? "" : printed) };
  }

  // The lines of a file of the tools' folder numbered in numbers, as contract-check reads
  // them: a Map.
  lines(name, numbers) {
    return this.#call("lines", [name, Array.from(numbers)]);
  }

  #readRepair({ printed, ...result }) {
    return { ...result, ...readReport(result.trouble ? "" : printed) };
  }

  // contract-check --fix (--columns for a sheet): {status, trouble, bytes, and the report on
  // the repaired list with what --fix did}; bytes, a Blob, is null when nothing was written.
  async repair(name, fixed, columns, language) {
    return this.#readRepair(await this.#call("repair", [name, fixed, columns, language]));
  }

  // The lines of the list name that --fix changed in fixed, {count, first}: the first most
  // of them, {number, place, before, after}, place the cell or paragraph of a workbook's or
  // a document's line, named in language; and the count of all.
  changed(name, fixed, most, language) {
    return this.#call("changed", [name, fixed, most, language]);
  }

  // contract-encoder on a file: {status, head, more, bytes}; head is the start of its
  // transcript and more the count of lines after it; bytes is contracts.bin as a Blob, or
  // null. Asked early, its answer is not awaited at once.
  encode(name) {
    return later(this.#call("encode", [name]));
  }

  // contract-dump --info on the file, {status, out, err}, and its first most contracts.
  dump(name, most) {
    return this.#call("dump", [name, most]);
  }
}
