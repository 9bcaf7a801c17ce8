// The page's own words, in Hebrew and in English, and its explanations of the encoder's
// messages. contract-check's messages are not here: the tool gives them in the page's
// language.

export const words = {
  he: {
    title: "בדיקת רשימת חוזים והכנת contracts.bin",
    switchTo: "English",
    guide: "מדריך לתוכנות",
    private: "הכול קורה כאן, בדפדפן: הרשימה לא יוצאת מהמחשב ושום דבר לא נשלח לרשת.",
    drop: "גררו לכאן רשימת חוזים או קובץ contracts.bin",
    dropKinds: "רשימה בקידוד UCS-2, UTF-16, UTF-8 או Windows-1255 (ANSI), או קובץ של Excel, Calc, Word או Writer (xlsx, ods, docx, odt), נבדקים; מקובץ contracts.bin מוצג מה שבתוכו.",
    choose: "בחירת קובץ",
    fileLabel: "רשימת חוזים",
    loading: "טוען…",
    checking: "בודק את {name}…",
    repairing: "מתקן…",
    encoding: "יוצר contracts.bin…",
    dumping: "קורא את {name}…",
    progress: "נקראו {done} מתוך {size} מגה-בייט",
    cancel: "ביטול",
    cancelled: "הפעולה בוטלה. אפשר לבחור קובץ או להתחיל שוב.",
    stopped: "הפעולה נעצרה באמצע, כנראה כי אין לדפדפן מספיק זיכרון לקובץ הזה. נסו את התוכנה contract-encoder במחשב.",
    unreadable: "לא ניתן לקרוא את הקובץ.",
    findingsIn: "ממצאים ברשימה",
    findingsCaption: "הממצאים, שורה לכל סוג",
    // The verdict at the top of a list's results.
    ready: "הרשימה מוכנה כמו שהיא: אפשר ליצור ממנה contracts.bin.",
    readyWithWarnings: "אפשר ליצור מהרשימה contracts.bin. יש בה {count:אזהרה אחת|# אזהרות} שהתיקון לא משנה; כדאי לעבור עליהן.",
    allFixable: "{count:ברשימה בעיה אחת, והתיקון מתקן אותה.|ברשימה # בעיות, והתיקון מתקן את כולן.}",
    sheet: "הרשימה היא גיליון של כמה עמודות. הפיצול הופך כל שורה לשורת שם ולשורות נתונים, בלי שורת הכותרת; כך ייראו השורות הראשונות:",
    notFixable: "התיקון לא יכול לתקן את כל הבעיות ברשימה, ולכן לא ייווצר ממנה contracts.bin. יש לתקן בתוכנה שממנה באה הרשימה:",
    unreadableList: "לא ניתן לקרוא את הרשימה: {reason}",
    // The primary action, by what the verdict says.
    encode: "צור contracts.bin",
    repairAndEncode: "תקן וצור contracts.bin",
    splitAndEncode: "פצל, תקן וצור contracts.bin",
    repairOnly: "תקן את מה שאפשר",
    count: "מספר",
    severity: "חומרה",
    message: "מה נמצא",
    places: "איפה",
    text: "השורה",
    column: "עמודה",
    line: "שורה",
    firstPlaces: "שורה {places}",
    morePlaces: "ועוד {count}",
    allPlaces: "כל המקומות ({count})",
    error: "שגיאה",
    warning: "אזהרה",
    note: "הערה",
    before: "לפני",
    after: "אחרי",
    sheetCaption: "השורות הראשונות של הגיליון, לפני הפיצול ואחריו",
    repaired: "הרשימה המתוקנת",
    repairsCaption: "מה התיקון עשה",
    downloadRepaired: "הורד את הרשימה המתוקנת",
    unchanged: "אף שורה לא השתנתה.",
    changesCaption: "השורות שהתיקון שינה",
    moreChanges: "מוצגות {shown} השורות הראשונות מתוך {all} שהשתנו.",
    left: "מה שנשאר ברשימה המתוקנת",
    leftCaption: "הממצאים ברשימה המתוקנת",
    nothingLeft: "ברשימה המתוקנת לא נשאר דבר.",
    notMade: "אחרי התיקון {count:נשארה ברשימה שגיאה אחת|נשארו ברשימה # שגיאות}, ולכן לא נוצר contracts.bin. הרשימה המתוקנת זמינה להורדה; את מה שנשאר יש לתקן בתוכנה שממנה באה הרשימה.",
    cannotRepair: "לא ניתן לתקן את הרשימה, ולא נוצר contracts.bin: {reason}",
    unknownEncoding: "הקידוד שלה לא ידוע. שמרו אותה שוב בתוכנה שממנה באה, כ\"טקסט Unicode\" או כ-UTF-8, ובחרו אותה שוב.",
    encoded: "contracts.bin",
    done: "הקובץ contracts.bin נוצר והורד.",
    failed: "ההמרה נכשלה, ולא נוצר קובץ.",
    transcript: "הפלט של contract-encoder, ומה הוא אומר:",
    moreLines: "{count:ועוד שורה אחת|ועוד # שורות}",
    downloadBin: "הורד שוב את contracts.bin",
    inside: "מה יש בתוך",
    broken: "קובץ contracts.bin פגום:",
    infoCaption: "פרטי הקובץ",
    moreContracts: "מוצגים {shown} החוזים הראשונים מתוך {all}.",
    footer: "contract-encoder, contract-check ו-contract-dump, אותו קוד כמו התוכנות, רץ כאן כ-WebAssembly.",
  },
  en: {
    title: "Check a contracts list and make contracts.bin",
    switchTo: "עברית",
    guide: "Guide to the programs, in Hebrew",
    private: "Everything happens here, in the browser: the list never leaves this computer and nothing is sent over the network.",
    drop: "Drop a contracts list or a contracts.bin here",
    dropKinds: "A list in UCS-2, UTF-16, UTF-8 or Hebrew ANSI (Windows-1255, as Notepad and Excel's CSV save it), or an Excel, Calc, Word or Writer file (.xlsx, .ods, .docx, .odt), is checked; a contracts.bin shows what it holds.",
    choose: "Choose a file",
    fileLabel: "Contracts list",
    loading: "Loading…",
    checking: "Checking {name}…",
    repairing: "Repairing…",
    encoding: "Making contracts.bin…",
    dumping: "Reading {name}…",
    progress: "{done} of {size} MB read",
    cancel: "Cancel",
    cancelled: "Cancelled. Choose a file, or start again.",
    stopped: "The work stopped halfway, most likely because the browser has not enough memory for this file. Try the contract-encoder program on the computer.",
    unreadable: "The file cannot be read.",
    findingsIn: "Findings in",
    findingsCaption: "The findings, a row for each kind",
    ready: "The list is ready as it is: contracts.bin can be made from it.",
    readyWithWarnings: "contracts.bin can be made from the list. It has {count:a warning|# warnings} the repair leaves; worth a look.",
    allFixable: "{count:The list has one problem, and the repair mends it.|The list has # problems, and the repair mends them all.}",
    sheet: "The list is a sheet of several columns. The split makes each row a name line and data lines, without the header row; its first lines would read:",
    notFixable: "The repair cannot mend every problem of this list, so no contracts.bin will be made from it. Mend it in the program the list came from:",
    unreadableList: "The list cannot be read: {reason}",
    encode: "Make contracts.bin",
    repairAndEncode: "Repair and make contracts.bin",
    splitAndEncode: "Split, repair and make contracts.bin",
    repairOnly: "Repair what can be repaired",
    count: "Count",
    severity: "Severity",
    message: "What was found",
    places: "Where",
    text: "The line",
    column: "Column",
    line: "Line",
    firstPlaces: "line {places}",
    morePlaces: "and {count} more",
    allPlaces: "Every place ({count})",
    error: "error",
    warning: "warning",
    note: "note",
    before: "Before",
    after: "After",
    sheetCaption: "The sheet's first lines, before the split and after",
    repaired: "The repaired list",
    repairsCaption: "What the repair did",
    downloadRepaired: "Download the repaired list",
    unchanged: "No line changed.",
    changesCaption: "The lines the repair changed",
    moreChanges: "The first {shown} of {all} changed lines are shown.",
    left: "What is left in the repaired list",
    leftCaption: "The findings in the repaired list",
    nothingLeft: "Nothing is left in the repaired list.",
    notMade: "{count:One error is|# errors are} left after the repair, so no contracts.bin was made. The repaired list can be downloaded; what is left must be mended in the program the list came from.",
    cannotRepair: "The list cannot be repaired, and no contracts.bin was made: {reason}",
    unknownEncoding: "its encoding is unknown. Save it again in the program it came from, as \"Unicode Text\" or UTF-8, and choose it again.",
    encoded: "contracts.bin",
    done: "contracts.bin is made and downloaded.",
    failed: "Encoding failed, and no file was made.",
    transcript: "What contract-encoder printed, and what it means:",
    moreLines: "{count:and one more line|and # more lines}",
    downloadBin: "Download contracts.bin again",
    inside: "What is inside",
    broken: "A broken contracts.bin:",
    infoCaption: "The file's details",
    moreContracts: "The first {shown} of {all} contracts are shown.",
    footer: "contract-encoder, contract-check and contract-dump, the same code as the programs, running here as WebAssembly.",
  },
};

// The encoder's messages, as it prints them, each explained in the page's words.
export const encoderMessages = [
  { form: /^ Encoding .*\.\.\.$/, he: "ההמרה של הרשימה התחילה.", en: "The encoding of the list began." },
  { form: /^ Out file name : /, he: "שם הקובץ שנכתב.", en: "The name of the file written." },
  { form: /^ Done\.$/, he: "ההמרה הצליחה.", en: "The encoding succeeded." },
  { form: /^ Encoding failed$/, he: "ההמרה נכשלה; השורה שלפני אומרת למה.", en: "The encoding failed; the line before says why." },
  { form: /^Unexpected wchar: \d+$/, he: "תו שאינו בטבלה, לפי ערכו העשרוני: בקובץ נכתב במקומו 255.", en: "A character outside the table, by its decimal value: 255 is written in its place." },
  { form: /^ Could not open file /, he: "לא ניתן לפתוח את הקובץ.", en: "The file cannot be opened." },
  { form: / is not it UC2-BE-BOM format$/, he: "הרשימה אינה בקידוד UCS-2 big-endian עם הסימן FE FF; התיקון ממיר אותה.", en: "The list is not UCS-2 big-endian with the mark FE FF; the repair converts it." },
  { form: /^ Error while reading /, he: "שגיאה בקריאת הקובץ, או שאורכו אי-זוגי.", en: "The file could not be read, or its length is odd." },
  { form: /^ List too long: /, he: "ברשימה יותר תווים ממה שנכנס ל-contracts.bin.", en: "The list has more characters than contracts.bin holds." },
  { form: /^ Contract rawData is not beginning with name$/, he: "השורה הראשונה היא שורת נתונים; רשימה מתחילה בשם של חוזה.", en: "The first line is a data line; a list begins with a contract's name." },
  { form: /^ Too many contracts: /, he: "ברשימה יותר חוזים ממה שנכנס ל-contracts.bin.", en: "The list has more contracts than contracts.bin holds." },
  { form: /^ Contracts file too large: /, he: "contracts.bin היה גדול מדי.", en: "contracts.bin would be too large." },
  { form: /^ Could not write file /, he: "לא ניתן לכתוב את contracts.bin.", en: "contracts.bin cannot be written." },
  { form: /^ Not enough memory to encode /, he: "אין מספיק זיכרון להמרה.", en: "There is not enough memory for the encoding." },
];

// What a line of the encoder's transcript means, in language; empty for a line it does not
// know (a blank one).
export function explainEncoder(language, line) {
  return encoderMessages.find(({ form }) => form.test(line))?.[language] ?? "";
}

// contract-dump --info's fields, named in the page's words.
export const dumpFields = {
  magic: { he: "חתימה", en: "magic" },
  size: { he: "גודל הקובץ בבתים, לפי הכותרת", en: "size" },
  count: { he: "מספר החוזים, לפי הכותרת", en: "count" },
  contracts: { he: "חוזים", en: "contracts" },
  "data lines": { he: "שורות נתונים", en: "data lines" },
};

// The words of key in language, with each {name} in them replaced by values[name], and each
// {name:one|other} by one when values[name] is 1, else by other with # for the value.
export function translate(language, key, values = {}) {
  return words[language][key]
    .replace(/\{(\w+):([^|}]*)\|([^}]*)\}/g, (_, name, one, other) =>
      (Number(values[name]) === 1 ? one : other.replace("#", values[name])))
    .replace(/\{(\w+)\}/g, (_, name) => values[name]);
}

// A count with its thousands grouped by commas, as both languages write it: 2,700,000.
// toLocaleString said the same, but its first call on a page took 40 ms.
export function grouped(count) {
  return String(count).replace(/\B(?=(\d{3})+$)/g, ",");
}

// The language the page switches to from language.
export function otherLanguage(language) {
  return language === "he" ? "en" : "he";
}
