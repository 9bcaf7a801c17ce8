// Times the browser page in headless Chromium on the bundled example and on generated lists
// of about 10 MB and 100 MB: from the file chosen to the verdict and findings drawn, and from
// the press of the primary button (the repair where the list needs one, then the encoder) to
// contracts.bin ready. Beside them, the longest task the page's main thread ran from the
// file chosen to the download (a PerformanceObserver of "longtask"), and the most memory the
// tools' WebAssembly took, summed over the Workers alive at once, and with it the buffers of
// the files in their folders (the list, its repaired list). Prints figures; asserts nothing.
//
//   node web/bench.js [ROUNDS]    (after a build in build/; CE_PAGE_DIR and CE_TOOLS_DIR as
//                                  for the tests)
"use strict";

const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const { launchBrowser } = require("./tests/browser");

const root = path.resolve(__dirname, "..");
const pageDir = path.resolve(process.env.CE_PAGE_DIR ?? path.join(root, "build", "web-build", "web"));
const toolsDir = path.resolve(process.env.CE_TOOLS_DIR ?? path.join(root, "build"));
const rounds = Number(process.argv[2] ?? 3);

// One run: the page opened afresh, the file chosen, the verdict awaited, then the primary
// button and the download.
async function time(browser, list) {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1366, height: 768 } });
  await context.addInitScript(() => {
    // The longest task of the main thread, from the moment the page is told to start.
    window.longest = 0;
    new PerformanceObserver((entries) => {
      for (const entry of entries.getEntries()) {
        if (window.timing) {
          window.longest = Math.max(window.longest, entry.duration);
        }
      }
    }).observe({ type: "longtask", buffered: true });
    // The tools' memory, as each Worker reports it with each answer: the most the Workers
    // alive at once held together, in WebAssembly memory, and in it and their files.
    window.toolsMemory = 0;
    window.allMemory = 0;
    const alive = new Map();
    const withFiles = new Map();
    const Made = window.Worker;
    window.Worker = class extends Made {
      constructor(...args) {
        super(...args);
        alive.set(this, 0);
        withFiles.set(this, 0);
        const sum = (held) => Array.from(held.values()).reduce((all, memory) => all + memory, 0);
        this.addEventListener("message", ({ data }) => {
          if (data.memory !== undefined && alive.has(this)) {
            alive.set(this, data.memory);
            withFiles.set(this, data.memory + data.files);
            window.toolsMemory = Math.max(window.toolsMemory, sum(alive));
            window.allMemory = Math.max(window.allMemory, sum(withFiles));
          }
        });
      }

      terminate() {
        alive.delete(this);
        withFiles.delete(this);
        super.terminate();
      }
    };
  });
  const page = await context.newPage();
  await page.goto(pathToFileURL(path.join(pageDir, "index.html")).href);
  await page.waitForSelector("body[data-ready]");
  // Clocks inside the page: the file's arrival, and the frame after a view is drawn.
  await page.evaluate(() => {
    window.marks = {};
    document.addEventListener("change", () => {
      window.timing = true;
      window.marks.chosen = performance.now();
    }, true);
    document.querySelector("#primary").addEventListener("click", () => { window.marks.pressed = performance.now(); }, true);
    const watch = (selector, mark) => new MutationObserver((_, observer) => {
      if (!document.querySelector(selector).hidden) {
        requestAnimationFrame(() => { window.marks[mark] = performance.now(); });
        observer.disconnect();
      }
    }).observe(document.querySelector(selector), { attributes: true });
    watch("#list-view", "findings");
    watch("#encode-view", "encoded");
  });
  await page.setInputFiles("#file", list);
  await page.waitForFunction(() => window.marks.findings, null, { timeout: 120000 });
  const [download] = await Promise.all([page.waitForEvent("download", { timeout: 120000 }), page.click("#primary")]);
  await page.waitForFunction(() => window.marks.encoded);
  const { marks, longest, memory, all } = await page.evaluate(() => ({ marks: window.marks, longest: window.longest, memory: window.toolsMemory, all: window.allMemory }));
  const size = fs.statSync(await download.path()).size;
  await context.close();
  return { findings: marks.findings - marks.chosen, encoded: marks.encoded - marks.pressed, longest, memory, all, size };
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "page-bench-"));
  try {
    execFileSync("cmake", ["--build", toolsDir, "--target", "generate-list"], { stdio: "ignore" });
    const lists = [["example", path.join(root, "examples", "contracts.txt")]];
    // Generated lists are UCS-2 big-endian, ready as they are; one of 100 MB is saved as
    // UTF-8 too, which the repair converts first. The unmapped lists carry characters outside
    // the table, so that the findings table and the encoder's transcript are full.
    for (const [label, contracts, unmapped, utf8, dataLines = 50] of [["10 MB", 6000, 0], ["100 MB", 60000, 0],
                                                       ["100 MB, UTF-8 (repaired)", 60000, 0, true, 82],
                                                       ["10 MB, 5000 unmapped", 6000, 5000],
                                                       ["100 MB, 2.7M unmapped", 60000, 2700000]]) {
      const list = path.join(scratch, `list-${contracts}-${unmapped}${utf8 ? "-utf8" : ""}.txt`);
      execFileSync(path.join(toolsDir, "bench", "generate-list"), [list, String(contracts), String(dataLines), String(unmapped)]);
      if (utf8) {
        fs.writeFileSync(list, Buffer.from(fs.readFileSync(list).subarray(2).swap16().toString("utf16le"), "utf8"));
      }
      lists.push([label, list]);
    }
    const browser = await launchBrowser();
    console.log(`${os.cpus().length} x ${os.cpus()[0].model}; ${rounds} rounds, medians`);
    console.log("list                          bytes      findings shown   contracts.bin ready   drop to download   longest task   wasm memory   with files");
    for (const [label, list] of lists) {
      const runs = [];
      for (let round = 0; round < rounds; ++round) {
        runs.push(await time(browser, list));
      }
      const findings = median(runs.map((run) => run.findings));
      const encoded = median(runs.map((run) => run.encoded));
      console.log(`${label.padEnd(26)} ${String(fs.statSync(list).size).padStart(10)}   ` +
                  `${findings.toFixed(0).padStart(10)} ms  ${encoded.toFixed(0).padStart(15)} ms     ` +
                  `${(findings + encoded).toFixed(0).padStart(10)} ms   ` +
                  `${Math.max(...runs.map((run) => run.longest)).toFixed(0).padStart(7)} ms   ` +
                  `${(Math.max(...runs.map((run) => run.memory)) / 2 ** 20).toFixed(0).padStart(6)} MiB   ` +
                  `${(Math.max(...runs.map((run) => run.all)) / 2 ** 20).toFixed(0).padStart(6)} MiB`);
    }
    await browser.close();
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
