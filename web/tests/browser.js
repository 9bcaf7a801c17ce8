// The system's Chromium, headless, driven by playwright-core, which brings no browser of
// its own: CE_CHROMIUM names it, else the first chromium on the PATH.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const { chromium } = require("playwright-core");

function chromiumPath() {
  if (process.env.CE_CHROMIUM) {
    return process.env.CE_CHROMIUM;
  }
  for (const dir of (process.env.PATH ?? "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) {
        return candidate;
      }
    }
  }
  throw new Error("no chromium on the PATH (Debian package chromium), and CE_CHROMIUM is not set");
}

function launchBrowser() {
  return chromium.launch({ executablePath: chromiumPath() });
}

module.exports = { launchBrowser };
