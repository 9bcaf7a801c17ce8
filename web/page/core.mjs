// The page's calls into the core: the tools' own C++, compiled to WebAssembly in
// contract-tools.js, run in a Worker so that the page never waits on them. The dropped file
// is written into their in-memory file system; each call runs a tool there as its command
// line would, or asks the core one of its rules.
import { serveTools } from "./worker.mjs";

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
  const script = `"use strict";\nconst createTools = (${toolsScript})();\n(${serveTools})(self, createTools);\n`;
  return URL.createObjectURL(new Blob([script], { type: "text/javascript" }));
}

// The reason of a run that was stopped: by the page, or by the browser.
export class Stopped extends Error {
  constructor(cancelled) {
    super(cancelled ? "cancelled" : "the core stopped");
    this.cancelled = cancelled;
  }
}

export class Core {
  #address = workerAddress();
  #worker = null;
  #calls = new Map();
  #next = 0;
  // Called with (bytes read, size) while a tool reads the file.
  onProgress = () => {};

  constructor() {
    this.#start();
  }

  #start() {
    this.#worker = new Worker(this.#address);
    this.#worker.onmessage = ({ data }) => {
      if (data.progress !== undefined) {
        this.onProgress(data.progress, data.size);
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
    // The Worker itself failed (its script, its memory): every call waiting is answered.
    this.#worker.onerror = (event) => {
      event.preventDefault();
      this.#stop(false);
    };
  }

  // Ends the Worker and every call waiting on it, then starts a fresh one, so that the next
  // file finds the tools working; the file the page holds must then be put again.
  #stop(cancelled) {
    this.#worker.terminate();
    for (const call of this.#calls.values()) {
      call.reject(new Stopped(cancelled));
    }
    this.#calls.clear();
    this.#start();
  }

  cancel() {
    this.#stop(true);
  }

  #call(call, args, moved = []) {
    const id = this.#next++;
    return new Promise((resolve, reject) => {
      this.#calls.set(id, { resolve, reject });
      this.#worker.postMessage({ id, call, args }, moved);
    });
  }

  // The file as the only one in the tools' folder, its buffer handed over without a copy:
  // {fixed: the name contract-check gives its repaired list, contracts: whether it begins as
  // a contracts file does, office: whether as a workbook or a document}.
  put(name, bytes) {
    return this.#call("put", [name, bytes.buffer], [bytes.buffer]);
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

  // contract-check --fix (--columns for a sheet): {status, trouble, bytes, changed, and the
  // report on the repaired list with what --fix did}; bytes, a Blob, is null when nothing was
  // written, changed the first most lines it changed.
  async repair(name, fixed, columns, language, most) {
    const { printed, ...result } = await this.#call("repair", [name, fixed, columns, language, most]);
    return { ...result, ...readReport(result.trouble ? "" : printed) };
  }

  // contract-encoder on a file: {status, head, more, bytes}; head is the start of its
  // transcript and more the count of lines after it; bytes is contracts.bin as a Blob, or
  // null.
  encode(name) {
    return this.#call("encode", [name]);
  }

  // contract-dump --info on the file, {status, out, err}, and its first most contracts.
  dump(name, most) {
    return this.#call("dump", [name, most]);
  }
}
