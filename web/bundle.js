// Joins the page's ES modules (web/page/) into page.js, one classic script: a page opened
// from file:// cannot load modules, which Chromium fetches under CORS, but it can load a
// script beside it. Each module runs in a function of its own, after the modules it
// imports, and hands on the names it exports; an import takes them.
//
//   node web/bundle.js ENTRY OUT
//
// It joins two forms, each on one line, and refuses any other import or export:
//   import { a, b as c } from "./module.mjs";
//   export function|async function|class|const|let NAME ...
"use strict";

const fs = require("node:fs");
const path = require("node:path");

const importForm = /^import \{([\w$,\s]*)\} from "(\.{1,2}\/[\w./-]+)";$/;
const exportForm = /^export ((?:async )?function\*? |class |const |let )([\w$]+)/;

// The script that runs entry's module and every module it imports, each once.
function bundle(entry) {
  const names = new Map();  // module file -> the name of its exports in the script; null while read
  const parts = [];
  const read = (file) => {
    if (names.get(file) === null) {
      throw new Error(`${file}: imports itself through the modules it imports`);
    }
    if (names.has(file)) {
      return names.get(file);
    }
    names.set(file, null);
    const body = [];
    const exported = [];
    fs.readFileSync(file, "utf8").split("\n").forEach((line, index) => {
      const imported = line.match(importForm);
      const exporting = line.match(exportForm);
      if (imported) {
        const from = read(path.resolve(path.dirname(file), imported[2]));
        const taken = imported[1].split(",").map((name) => name.trim().replace(/\s+as\s+/, ": ")).filter(Boolean);
        body.push(`const { ${taken.join(", ")} } = ${from};`);
      } else if (exporting) {
        exported.push(exporting[2]);
        body.push(line.slice("export ".length));
      } else if (/^\s*(import|export)\b/.test(line)) {
        throw new Error(`${file}:${index + 1}: only "import { a, b } from "./module.mjs";" and ` +
                        `"export function|class|const|let NAME" on one line can be joined`);
      } else {
        body.push(line);
      }
    });
    const name = `module${parts.length}_${path.basename(file).replace(/\W/g, "_")}`;
    parts.push(`const ${name} = (() => {\n${body.join("\n")}\nreturn { ${exported.join(", ")} };\n})();\n`);
    names.set(file, name);
    return name;
  };
  read(path.resolve(entry));
  return `// Made by web/bundle.js from web/page/: change those files, not this one.\n` +
         `(() => {\n"use strict";\n${parts.join("\n")}})();\n`;
}

if (require.main === module) {
  const [entry, out] = process.argv.slice(2);
  try {
    fs.writeFileSync(out, bundle(entry));
  } catch (error) {
    console.error(`bundle.js: ${error.message}`);
    process.exit(1);
  }
}

module.exports = { bundle };
