// The tools' side of the page: serveTools is the body of the page's Worker, where the tools
// run off the page's thread. Its text is put into a blob: with the tools' own script, so it
// may use nothing from outside itself but what it is given: scope, the Worker's global
// object, createTools, the tools' factory, and windowedReader, below.
//
// A call {id, call, args} is answered {id, result} or {id, failure}, with memory, the bytes of
// the tools' WebAssembly memory, and files, those of their files; while a tool reads the
// list, {progress: bytes read, size} goes out at most every tenth of a second.
export function serveTools(scope, createTools, windowedReader) {
  const folder = "/list";
  const decoder = new TextDecoder();
  // How many lines of a transcript go to the page; the rest are counted.
  const transcriptLines = 20;
  let tools = null;

  // A name as the tools take it on their command line: one that begins with a dash would
  // read as an option.
  const argumentFor = (name) => (name.startsWith("-") ? "./" + name : name);

  // The bytes a view of the core's memory holds, copied out before the next run.
  const copied = (view) => new Uint8Array(view);

  // The first transcriptLines lines of what a tool printed, and how many more there are.
  function transcript(view) {
    let end = 0;
    for (let lines = 0; lines < transcriptLines && end < view.length; ++lines) {
      const next = view.indexOf(10, end);
      end = next < 0 ? view.length : next + 1;
    }
    let more = 0;
    for (let at = end; at < view.length; ++more) {
      const next = view.indexOf(10, at);
      at = next < 0 ? view.length : next + 1;
    }
    return { head: decoder.decode(view.subarray(0, end)), more };
  }

  // Runs a tool as its command line would: its exit status and the views of what it printed.
  function run(tool, args) {
    const vector = new tools.Arguments();
    for (const arg of args) {
      vector.push_back(arg);
    }
    try {
      return { status: tools.run(tool, vector), out: tools.output(), err: tools.errors() };
    } finally {
      vector.delete();
    }
  }

  const text = (view) => decoder.decode(view);

  // A file of the tools' folder as a Blob for the page to download, its bytes copied once,
  // here, from the file system: the page's thread takes a Blob without a copy, where it
  // spent 200 ms on the bytes of a 179 MB repaired list. Null when there is no such file.
  function fileBlob(path) {
    if (!tools.FS.analyzePath(path).exists) {
      return null;
    }
    const { node } = tools.FS.lookupPath(path);
    return new Blob(node.contents ? [node.contents.subarray(0, node.usedBytes)] : []);
  }

  // The names of the files in the tools' folder.
  const entries = () => tools.FS.readdir(folder).filter((entry) => entry !== "." && entry !== "..");

  // How much of a file read as it is read is held at once.
  const windowSize = 16 << 20;

  // The File put last, the list.
  let list = null;

  // Makes name a file of the tools' folder whose bytes are read from file as a tool reads
  // them, a window at a time: the Worker then holds no copy of the list of its own. A list
  // of 100 MB, read whole, took 150 ms; a window at a time, 185 ms, and more beside another
  // Worker's work.
  function readAsRead(name, file) {
    tools.FS.unlink(name);
    tools.FS.writeFile(name, new Uint8Array(0));
    const { node } = tools.FS.lookupPath(name);
    node.usedBytes = file.size;
    const reader = new FileReaderSync();
    node.reader = windowedReader(file.size, windowSize, (start, end) => {
      try {
        return new Uint8Array(reader.readAsArrayBuffer(file.slice(start, end)));
      } catch {
        throw new tools.FS.ErrnoError(29);
      }
    });
    node.stream_ops = {
      ...node.stream_ops,
      read: (stream, buffer, offset, length, position) => node.reader.read(buffer, offset, length, position),
      write() {
        throw new tools.FS.ErrnoError(63);
      },
    };
  }

  const calls = {
    // The list, file, a File, read whole as the only file of the tools' folder; {unreadable:
    // true} when the browser cannot read it.
    put(name, file) {
      for (const entry of entries()) {
        tools.FS.unlink(entry);
      }
      let bytes;
      try {
        bytes = new FileReaderSync().readAsArrayBuffer(file);
      } catch {
        return { unreadable: true };
      }
      list = file;
      // The file system keeps the bytes themselves, without a copy.
      tools.FS.writeFile(name, new Uint8Array(bytes), { canOwn: true });
      return { fixed: tools.fixedName(name), contracts: tools.startsAsContracts(name), office: tools.startsAsOfficeFile(name) };
    },

    // contract-check's report in JSON, and the lines its findings are on, as it reads them.
    check(name, language) {
      const result = run("contract-check", ["--format", "json", "--lang", language, argumentFor(name)]);
      const printed = text(result.out);
      const trouble = result.status === 2 ? text(result.err) : "";
      const numbers = new Set();
      for (const match of printed.matchAll(/"line":(\d+)/g)) {
        numbers.add(Number(match[1]));
      }
      // The summary, last, names the encoding the list was read in: its lines are read in it
      // without a read of every byte to find it again.
      const summary = trouble ? {} : JSON.parse(printed.trimEnd().split("\n").at(-1) || "{}");
      return { status: result.status, printed, trouble, lines: calls.lines(name, numbers, summary.encoding) };
    },

    // The lines of the file numbered in numbers, as contract-check reads them, in the
    // encoding named, where one is: a Map.
    lines(name, numbers, encoding) {
      return tools.listLines(name, Array.from(numbers), encoding ?? "");
    },

    // contract-check --fix, with --columns for a sheet: its report in JSON and the repaired
    // list (null when none was written). The list is read as it is read from then on: what
    // is made next, contracts.bin, is made from the repaired list, which the Worker holds.
    repair(name, fixed, columns, language) {
      if (tools.FS.analyzePath(fixed).exists) {
        tools.FS.unlink(fixed);
      }
      const args = ["--format", "json", "--lang", language, argumentFor(name), "--fix", argumentFor(fixed)];
      const result = run("contract-check", columns ? [...args, "--columns"] : args);
      const printed = text(result.out);
      const trouble = result.status === 2 ? text(result.err) : "";
      readAsRead(name, list);
      return { status: result.status, printed, trouble, bytes: result.status === 2 ? null : fileBlob(fixed) };
    },

    // The lines of name that --fix changed in fixed: the first most of them, with their
    // places in an Office file named in language, and the count.
    changed(name, fixed, most, language) {
      return tools.repairedLines(name, fixed, most, language);
    },

    // contract-encoder on the file: the head of its transcript, and contracts.bin or null.
    encode(name) {
      const result = run("contract-encoder", [argumentFor(name)]);
      const shown = transcript(result.out);
      const bytes = result.status === 0 ? fileBlob("contracts.bin") : null;
      if (bytes) {
        tools.FS.unlink("contracts.bin");
      }
      return { status: result.status, ...shown, bytes };
    },

    // The words of each of texts ({form, parameters}) in language, from contract-check's
    // catalog.
    words(texts, language) {
      return texts.map(({ form, parameters }) => {
        const vector = new tools.Arguments();
        for (const [name, value] of Object.entries(parameters)) {
          vector.push_back(name);
          vector.push_back(value);
        }
        try {
          return tools.catalogWords(form, vector, language);
        } finally {
          vector.delete();
        }
      });
    },

    // contract-dump --info's fields, and the first most contracts of its text: each
    // {name, data: its data lines}, with the count of all.
    dump(name, most) {
      const info = run("contract-dump", ["--info", argumentFor(name)]);
      const fields = { status: info.status, out: text(info.out), err: text(info.err) };
      const dumped = run("contract-dump", [argumentFor(name)]);
      const contracts = [];
      if (dumped.status === 0) {
        const all = text(dumped.out).split("\n");
        for (const line of all.slice(0, all.at(-1) === "" ? -1 : all.length)) {
          if (!tools.isDataLine(line)) {
            if (contracts.length === most) {
              break;
            }
            contracts.push({ name: line, data: [] });
          } else if (contracts.length) {
            contracts.at(-1).data.push(line);
          }
        }
      }
      return { info: fields, contracts };
    },
  };

  // Tells the page how far a tool has read the file it works on.
  let working = null;
  let told = 0;
  function watchReads(FS) {
    const read = FS.read;
    FS.read = function (stream, ...rest) {
      const count = read.call(this, stream, ...rest);
      const now = performance.now();
      if (working && stream.node && stream.node.name === working && now - told > 100) {
        told = now;
        scope.postMessage({ progress: stream.position, size: stream.node.usedBytes });
      }
      return count;
    };
  }

  // The in-memory file system grows a file of more than 1 MiB by an eighth at a time,
  // copying all of it each time: --fix wrote the 179 MB repaired list of a 100 MB UTF-8 list
  // in 44 copies, a third of its run. Doubled, a file is copied about once in all.
  function growByDoubling(MEMFS) {
    const expand = MEMFS.expandFileStorage;
    MEMFS.expandFileStorage = function (node, needed) {
      const had = node.contents ? node.contents.length : 0;
      return expand.call(this, node, needed > had ? Math.max(needed, Math.min(2 * had, 0xFFFFFFFF)) : needed);
    };
  }

  // The memory the files of the tools' folder take, outside the WebAssembly memory: the
  // bytes of each, or of the window held of one read as it is read. A buffer's room beyond
  // its file's bytes was never written, and takes no memory of the machine.
  function filesMemory() {
    let bytes = 0;
    for (const entry of entries()) {
      const { node } = tools.FS.lookupPath(`${folder}/${entry}`);
      bytes += node.reader ? node.reader.held() : node.usedBytes;
    }
    return bytes;
  }

  const ready = createTools({ stdin: () => null, print() {}, printErr() {} }).then((made) => {
    tools = made;
    tools.FS.mkdir(folder);
    tools.FS.chdir(folder);
    watchReads(tools.FS);
    growByDoubling(tools.FS.filesystems.MEMFS);
  });

  scope.onmessage = async ({ data: { id, call, args } }) => {
    try {
      await ready;
      working = args[0];
      told = performance.now();
      const result = calls[call](...args);
      scope.postMessage({ id, result, memory: tools.HEAP8.length, files: filesMemory() });
    } catch (failure) {
      scope.postMessage({ id, failure: String(failure?.message ?? failure) });
    } finally {
      working = null;
    }
  };
}

// Reads the bytes of a file of size bytes as a file system's read does, a window of
// windowSize of them at a time, which readSlice(start, end) gives as a Uint8Array: read
// copies length bytes from position into buffer at offset, fewer at the end, and returns how
// many; held, the bytes of the window kept.
export function windowedReader(size, windowSize, readSlice) {
  let start = 0;
  let window = new Uint8Array(0);
  return {
    read(buffer, offset, length, position) {
      const count = Math.max(0, Math.min(length, size - position));
      for (let done = 0; done < count;) {
        const at = position + done;
        if (at < start || at >= start + window.length) {
          start = at - (at % windowSize);
          window = readSlice(start, Math.min(size, start + windowSize));
          if (at >= start + window.length) {
            return done;  // the file is shorter now than it was
          }
        }
        const part = Math.min(count - done, start + window.length - at);
        buffer.set(window.subarray(at - start, at - start + part), offset + done);
        done += part;
      }
      return count;
    },
    held: () => window.byteLength,
  };
}
