// The page's calls into the core: the tools' own C++, compiled to WebAssembly in
// contract-tools.js. The dropped file is written into their in-memory file system; each call
// runs a tool there as its command line would, or asks the core one of its rules.

// Where the tools see the dropped file.
const folder = "/list";
const decoder = new TextDecoder();

// A name as the tools take it on their command line: one that begins with a dash would read
// as an option.
function argumentFor(name) {
  return name.startsWith("-") ? "./" + name : name;
}

// The findings, notes and summary of a report of contract-check --format json: one object a
// line, a finding or a note with its severity, the summary with its counts. A note that
// names no line is about the whole list.
export function readReport(printed) {
  const report = { findings: [], notes: [], summary: "" };
  for (const line of printed.split("\n").filter(Boolean)) {
    const object = JSON.parse(line);
    if (object.summary !== undefined) {
      report.summary = object.summary;
    } else if (object.line > 0) {
      report.findings.push(object);
    } else {
      report.notes.push(object);
    }
  }
  return report;
}

export class Core {
  #tools = null;

  static async load() {
    const core = new Core();
    await core.restart();
    return core;
  }

  // Starts the tools afresh, as after a run the browser stopped (out of memory), so that the
  // next file finds them working.
  async restart() {
    // No standard input: the encoder's final wait then reads nothing.
    this.#tools = await createTools({ stdin: () => null, print() {}, printErr() {} });
    this.#tools.FS.mkdir(folder);
    this.#tools.FS.chdir(folder);
  }

  // The file as the only one in the tools' folder. The file system keeps the bytes
  // themselves, without a copy.
  put(name, bytes) {
    const { FS } = this.#tools;
    for (const entry of FS.readdir(folder)) {
      if (entry !== "." && entry !== "..") {
        FS.unlink(entry);
      }
    }
    FS.writeFile(name, bytes, { canOwn: true });
  }

  // Runs a tool as its command line would; its exit status and what it printed.
  #run(tool, args) {
    const vector = new this.#tools.Arguments();
    for (const arg of args) {
      vector.push_back(arg);
    }
    try {
      const status = this.#tools.run(tool, vector);
      return { status, out: decoder.decode(this.#tools.output()), err: decoder.decode(this.#tools.errors()) };
    } finally {
      vector.delete();
    }
  }

  // The name contract-check gives the repaired list of the list called name.
  fixedName(name) {
    return this.#tools.fixedName(name);
  }

  isContracts(name) {
    return this.#tools.startsAsContracts(name);
  }

  // Whether the file is a workbook or a document, which the encoder takes only as the list
  // contract-check --fix writes from it.
  isOffice(name) {
    return this.#tools.startsAsOfficeFile(name);
  }

  // Whether a line of contract-dump's text is a data line, as the encoder classes lines.
  isDataLine(line) {
    return this.#tools.isDataLine(line);
  }

  // contract-check's report on the list: {status, findings, notes, summary}, and trouble,
  // its complaint, when the list cannot be read.
  check(name) {
    const result = this.#run("contract-check", ["--format", "json", argumentFor(name)]);
    return result.status === 2 ? { status: 2, findings: [], notes: [], summary: "", trouble: result.err }
                               : { status: result.status, ...readReport(result.out) };
  }

  // The lines of the list numbered in numbers, as contract-check reads the list: a Map.
  lines(name, numbers) {
    return this.#tools.listLines(name, Array.from(numbers));
  }

  // contract-check --fix writes the list repaired: {status, printed, bytes}; bytes is null
  // when nothing was written.
  repair(name, fixed) {
    const result = this.#run("contract-check", [argumentFor(name), "--fix", argumentFor(fixed)]);
    const written = result.status !== 2 && this.#tools.FS.analyzePath(fixed).exists;
    return { status: result.status, printed: result.out, bytes: written ? this.#tools.FS.readFile(fixed) : null };
  }

  // The lines --fix changed: {count, first: [{number, before, after}]}, the first most of them.
  changedLines(name, fixed, most) {
    return this.#tools.repairedLines(name, fixed, most);
  }

  // contract-encoder on the list: {status, printed, bytes}; bytes is contracts.bin, or null
  // when none was made.
  encode(name) {
    const result = this.#run("contract-encoder", [argumentFor(name)]);
    const { FS } = this.#tools;
    const bytes = result.status === 0 ? FS.readFile("contracts.bin") : null;
    if (bytes) {
      FS.unlink("contracts.bin");
    }
    return { status: result.status, printed: result.out, bytes };
  }

  // contract-dump --info and contract-dump on the file, each {status, out, err}.
  dump(name) {
    return { info: this.#run("contract-dump", ["--info", argumentFor(name)]), text: this.#run("contract-dump", [argumentFor(name)]) };
  }
}
