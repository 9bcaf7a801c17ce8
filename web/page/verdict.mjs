// What contract-check's report says of a list, for a person: whether it can be used, the one
// action that makes contracts.bin from it, and its findings a row for each kind. Every
// judgement is the tool's: its severities, whether --fix repairs a finding, its rules.

// The rules of a sheet, which --fix repairs with --columns: cells in every row, or a number
// in a cell of its own after a name.
const sheetRules = new Set(["csv-columns", "tab-before-number"]);

// {key, values}: the page's sentence on the list; action: the key of the primary button's
// words, null when there is nothing to do; columns: whether the repair is --columns';
// blocking: the findings the repair cannot mend that keep contracts.bin from being made.
// office: whether the file is a workbook or a document, whose rows are read as the lines of
// a sheet split already.
export function verdictOf(report, office = false) {
  if (report.trouble) {
    return { key: "unreadableList", values: { reason: report.trouble.trimEnd().split("\n").at(-1) }, action: null, columns: false, blocking: [] };
  }
  const { findings } = report;
  const { errors = 0, warnings = 0 } = report.counts ?? {};
  if (!office && findings.some((found) => sheetRules.has(found.rule))) {
    return { key: "sheet", values: {}, action: "splitAndEncode", columns: true, blocking: [] };
  }
  const blocking = findings.filter((found) => found.severity === "error" && !found.fixable);
  if (blocking.length) {
    return { key: "notFixable", values: {}, action: "repairOnly", columns: false, blocking };
  }
  if (errors + warnings === 0) {
    return { key: "ready", values: {}, action: "encode", columns: false, blocking: [] };
  }
  const left = findings.filter((found) => !found.fixable).length;
  const repairs = findings.some((found) => found.fixable);
  return { key: left ? "readyWithWarnings" : "allFixable", values: { count: left || errors + warnings },
           action: repairs ? "repairAndEncode" : "encode", columns: false, blocking: [] };
}

// The findings a row for each kind: the same rule with the same words, in the order of the
// first of each; {rule, severity, message, places: [{line, column, place}]}, place the cell
// or paragraph of a workbook or a document.
export function kindsOf(findings) {
  const kinds = new Map();
  for (const found of findings) {
    const key = `${found.rule}\n${found.severity}\n${found.message}`;
    if (!kinds.has(key)) {
      kinds.set(key, { rule: found.rule, severity: found.severity, message: found.message, places: [] });
    }
    const { line, column, place } = found;
    kinds.get(key).places.push(place === undefined ? { line, column } : { line, column, place });
  }
  return Array.from(kinds.values());
}
