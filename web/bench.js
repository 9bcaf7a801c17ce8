// Times the browser page in headless Chromium on the bundled example and on generated lists
// of about 10 MB and 100 MB: from the file chosen to the findings drawn, from the press of
// "Repair" to the changed lines drawn, and from the press of "Make contracts.bin" to the
// download ready. Prints figures; asserts nothing.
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

// One run: the page opened afresh, the file chosen, the findings awaited, the repair, then
// the encoder.
async function time(browser, list) {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1366, height: 768 } });
  // The tools' module, kept as the page makes it, for its WebAssembly memory.
  await context.addInitScript(() => {
    let create;
    Object.defineProperty(window, "createTools", {
      configurable: true,
      get: () => create && (async (settings) => (window.benchTools = await create(settings))),
      set: (made) => { create = made; },
    });
  });
  const page = await context.newPage();
  await page.goto(pathToFileURL(path.join(pageDir, "index.html")).href);
  await page.waitForSelector("body[data-ready]");
  // Clocks inside the page: the file's arrival, and the frame after a view is drawn.
  await page.evaluate(() => {
    window.marks = {};
    document.addEventListener("change", () => { window.marks.chosen = performance.now(); }, true);
    document.querySelector("#repair").addEventListener("click", () => { window.marks.repairPressed = performance.now(); }, true);
    document.querySelector("#encode").addEventListener("click", () => { window.marks.pressed = performance.now(); }, true);
    const watch = (selector, mark) => new MutationObserver((_, observer) => {
      if (!document.querySelector(selector).hidden) {
        requestAnimationFrame(() => { window.marks[mark] = performance.now(); });
        observer.disconnect();
      }
    }).observe(document.querySelector(selector), { attributes: true });
    watch("#list-view", "findings");
    watch("#repair-view", "repaired");
    watch("#encode-view", "encoded");
  });
  await page.setInputFiles("#file", list);
  await page.waitForFunction(() => window.marks.findings);
  await page.click("#repair");
  await page.waitForFunction(() => window.marks.repaired, null, { timeout: 120000 });
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#encode")]);
  await page.waitForFunction(() => window.marks.encoded);
  const marks = await page.evaluate(() => window.marks);
  const memory = await page.evaluate(() => window.benchTools.HEAP8.length);
  const size = fs.statSync(await download.path()).size;
  await context.close();
  return { findings: marks.findings - marks.chosen, repaired: marks.repaired - marks.repairPressed,
           encoded: marks.encoded - marks.pressed, memory, size };
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "page-bench-"));
  try {
    execFileSync("cmake", ["--build", toolsDir, "--target", "generate-list"], { stdio: "ignore" });
    const lists = [["example", path.join(root, "examples", "contracts.txt")]];
    // The last one carries characters outside the table, so that its findings table is full.
    for (const [label, contracts, unmapped] of [["10 MB", 6000, 0], ["100 MB", 60000, 0], ["10 MB, 5000 unmapped", 6000, 5000]]) {
      const list = path.join(scratch, `list-${contracts}-${unmapped}.txt`);
      execFileSync(path.join(toolsDir, "bench", "generate-list"), [list, String(contracts), "50", String(unmapped)]);
      lists.push([label, list]);
    }
    const browser = await launchBrowser();
    console.log(`${os.cpus().length} x ${os.cpus()[0].model}; ${rounds} rounds, medians`);
    console.log("list                   bytes        findings shown   repair shown   contracts.bin ready   drop to download   wasm memory");
    for (const [label, list] of lists) {
      const runs = [];
      for (let round = 0; round < rounds; ++round) {
        runs.push(await time(browser, list));
      }
      const findings = median(runs.map((run) => run.findings));
      const repaired = median(runs.map((run) => run.repaired));
      const encoded = median(runs.map((run) => run.encoded));
      console.log(`${label.padEnd(22)} ${String(fs.statSync(list).size).padStart(10)}   ` +
                  `${findings.toFixed(0).padStart(10)} ms  ${repaired.toFixed(0).padStart(10)} ms  ` +
                  `${encoded.toFixed(0).padStart(15)} ms     ` +
                  `${(findings + encoded).toFixed(0).padStart(10)} ms   ` +
                  `${(Math.max(...runs.map((run) => run.memory)) / 2 ** 20).toFixed(0).padStart(6)} MiB`);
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
