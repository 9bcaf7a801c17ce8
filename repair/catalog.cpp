/*
 * Gives the wording of findings, report lines and repair messages in English and Hebrew. Callers
 * pass a Text, a form's name with its parameters, to wordsOf, which finds the form in a fixed
 * table, picks the language's words and fills the placeholders in one pass from left to right. For
 * a value it turns to valueOf, which may describe a character, look up a kind, or call wordsOf
 * again when the value names a form too; {replacement} is worked out from the character instead.
 * The tables are constant, so the code here keeps no changing state and its calls need no order.
 */
#include "repair/catalog.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "reading/list_text.h"
#include "repair/look_alikes.h"

namespace ce {

namespace {

// The Hebrew the list's readers use, written as they would write it, not word for word.
constexpr auto forms = std::to_array<Form>({
    // Findings, by rule.
    {"not-ucs2",
     "the list is {encoding}, not UCS-2 big-endian with the mark FE FF: contract-encoder stops "
     "with \"{stops}\"; --fix converts it, or in Notepad: Save As, encoding \"UTF-16 BE\"",
     "הרשימה בקידוד {encoding}, ולא UCS-2 big-endian עם הסימן FE FF: contract-encoder נעצר "
     "בהודעה \"{stops}\"; התיקון ממיר אותה, או בפנקס הרשימות: \"שמירה בשם\", קידוד \"UTF-16 BE\""},
    {"not-ucs2/named",
     "the list is {encoding}, as --from names it, not UCS-2 big-endian with the mark FE FF: "
     "contract-encoder stops with \"{stops}\"; --fix converts it, or in Notepad: Save As, "
     "encoding \"UTF-16 BE\"",
     "הרשימה בקידוד {encoding}, כפי ש-\u2066--from\u2069 קובע, ולא UCS-2 big-endian עם הסימן "
     "FE "
     "FF: "
     "contract-encoder נעצר בהודעה \"{stops}\"; התיקון ממיר אותה, או בפנקס הרשימות: \"שמירה "
     "בשם\", קידוד \"UTF-16 BE\""},
    {"hebrew-ansi",
     "no mark and no UTF-8: read as Windows-1255 (Hebrew ANSI), a guess from the bytes; if the "
     "letters of the report are wrong, the list is in another code page. contract-encoder stops "
     "with \"{stops}\"; --fix converts it, or in Notepad: Save As, encoding \"UTF-16 BE\"",
     "אין סימן קידוד והקובץ אינו UTF-8: הוא נקרא כ-Windows-1255 (ANSI עברי), ניחוש לפי הבתים; "
     "אם האותיות בדוח משובשות, הרשימה בקידוד אחר. contract-encoder נעצר בהודעה \"{stops}\"; "
     "התיקון ממיר אותה, או בפנקס הרשימות: \"שמירה בשם\", קידוד \"UTF-16 BE\""},
    {"unknown-encoding",
     "not a list in a known encoding: no mark FE FF or FF FE, not UTF-8, and not Hebrew text in "
     "Windows-1255; open it in the program that made it and save it as Unicode (in Notepad: Save "
     "As, encoding \"UTF-16 BE\"); --fix cannot read it",
     "הרשימה אינה בקידוד מוכר: אין בה סימן FE FF או FF FE, היא אינה UTF-8 ואינה טקסט עברי "
     "ב-Windows-1255; פתחו אותה בתוכנה שיצרה אותה ושמרו אותה כ-Unicode (בפנקס הרשימות: \"שמירה "
     "בשם\", קידוד \"UTF-16 BE\"); התיקון לא יכול לקרוא אותה"},
    {"unknown-encoding/unread",
     "the list is {encoding}, which contract-check does not read: contract-encoder stops with "
     "\"{stops}\"; open it in the program that made it and save it as UTF-16 BE (in Notepad: "
     "Save As, encoding \"UTF-16 BE\"); --fix cannot read it",
     "הרשימה בקידוד {encoding}, ש-contract-check אינו קורא: contract-encoder נעצר בהודעה "
     "\"{stops}\"; פתחו אותה בתוכנה שיצרה אותה ושמרו אותה כ-UTF-16 BE (בפנקס הרשימות: \"שמירה "
     "בשם\", קידוד \"UTF-16 BE\"); התיקון לא יכול לקרוא אותה"},
    {"unknown-encoding/not-hebrew",
     "not a list in a known encoding: no mark FE FF or FF FE, not UTF-8, and not Hebrew text in "
     "Windows-1255: words spelt there as no Hebrew word is (a point after no letter, a final "
     "letter inside a word, a plain one at its end): {misspelt} of {words}, the first here; it "
     "seems in another code page, such as Arabic or Russian. Open it in the program that made it "
     "and save it as Unicode (in Notepad: Save As, encoding \"UTF-16 BE\"); if it is "
     "Windows-1255 all the same, --from windows-1255 reads it so and --fix converts it",
     "הרשימה אינה בקידוד מוכר: אין בה סימן FE FF או FF FE, היא אינה UTF-8, ואינה טקסט עברי "
     "ב-Windows-1255: יש בה מילים שאף מילה עברית אינה נכתבת כך (ניקוד שאינו אחרי אות, אות סופית "
     "באמצע מילה, אות רגילה בסופה): {misspelt} מתוך {words}, הראשונה כאן; נראה שהיא בקידוד אחר, "
     "כמו ערבית או רוסית. פתחו אותה בתוכנה שיצרה אותה ושמרו אותה כ-Unicode (בפנקס הרשימות: "
     "\"שמירה בשם\", קידוד \"UTF-16 BE\"); אם היא בכל זאת Windows-1255, "
     "\u2066--from windows-1255\u2069 "
     "קורא אותה כך והתיקון ממיר אותה"},
    {"unknown-encoding/mixed",
     "not a list in a known encoding: the lines above are UTF-8, and this one is neither UTF-8 nor "
     "Hebrew text in Windows-1255; open it in the program that made it and save it as Unicode (in "
     "Notepad: Save As, encoding \"UTF-16 BE\"); --fix cannot read it",
     "הרשימה אינה בקידוד מוכר: השורות שמעל הן UTF-8, והשורה הזו אינה UTF-8 ואינה טקסט עברי "
     "ב-Windows-1255; פתחו אותה בתוכנה שיצרה אותה ושמרו אותה כ-Unicode (בפנקס הרשימות: \"שמירה "
     "בשם\", קידוד \"UTF-16 BE\"); התיקון לא יכול לקרוא אותה"},
    {"dos-hebrew",
     "no mark and no UTF-8: read as code page 862 (DOS Hebrew), a guess from the bytes: its "
     "letters are at 80 to 9A, where DOS programs write them; if the letters of the report are "
     "wrong, the list is in another code page. contract-encoder stops with \"{stops}\"; --fix "
     "converts it",
     "אין סימן קידוד והקובץ אינו UTF-8: הוא נקרא כקידוד 862 (עברית של DOS), ניחוש לפי הבתים: "
     "האותיות שלו בין 80 ל-9A, שם תוכנות DOS כותבות אותן; אם האותיות בדוח משובשות, הרשימה "
     "בקידוד אחר. contract-encoder נעצר בהודעה \"{stops}\"; התיקון ממיר אותה"},
    {"hebrew-ansi-line",
     "the line is not UTF-8, as the rest of the list is, but Windows-1255 (Hebrew ANSI), as a line "
     "pasted from another file; read so, and --fix converts it with the rest",
     "השורה אינה UTF-8 כמו שאר הרשימה, אלא Windows-1255 (ANSI עברי), כמו שורה שהודבקה מקובץ "
     "אחר; היא נקראת כך, והתיקון ממיר אותה עם השאר"},
    {"garbled-hebrew",
     "the Hebrew is garbled: the list was saved in UTF-8, read as Windows-1255 (Hebrew ANSI) and "
     "saved again, so each letter became \u05F3 and another character; read back, the line is "
     "\"{restored}\"; --fix restores it",
     "העברית משובשת: הרשימה נשמרה ב-UTF-8, נקראה כ-Windows-1255 (ANSI עברי) ונשמרה שוב, וכך "
     "כל אות נעשתה \u05F3 ועוד תו; בקריאה נכונה השורה היא \"{restored}\"; התיקון משחזר אותה"},
    {"garbled-hebrew-unsure",
     "the Hebrew is garbled: the list was saved in UTF-8, read as Windows-1255 (Hebrew ANSI) and "
     "saved again, so each letter became \u05F3 and another character; but read back, the line "
     "is no valid text, so it may be meant as it is; --fix leaves the line as it is",
     "נראה שהעברית משובשת: הרשימה נשמרה ב-UTF-8, נקראה כ-Windows-1255 (ANSI עברי) ונשמרה שוב, "
     "וכך כל אות נעשתה \u05F3 ועוד תו; אבל בקריאה חוזרת השורה אינה טקסט תקין, ואולי היא נכתבה "
     "כך בכוונה; התיקון משאיר את השורה כמו שהיא"},
    {"html-entity",
     "the HTML entity \"{entity}\" stands for {character}, as a web page writes it: "
     "contract-encoder writes code 255 for its marks and Latin letters; --fix decodes it",
     "הישות \"{entity}\" של HTML מייצגת את {character}, כמו שדף אינטרנט כותב אותו: "
     "contract-encoder כותב את הקוד 255 במקום הסימנים והאותיות הלטיניות שלה; התיקון מפענח אותה"},
    {"empty-list",
     "the list is empty: contract-encoder stops with \"{stops}\"; write its contracts in it, or "
     "check that it is the right file",
     "הרשימה ריקה: contract-encoder נעצר בהודעה \"{stops}\"; כתבו בה את החוזים, או בדקו שזה "
     "הקובץ הנכון"},
    {"visual-order",
     "the Hebrew seems stored in visual order, each line reversed: words that begin with a final "
     "letter: {starting}, that end with one: {ending} (a guess from the letters); "
     "contract-encoder keeps the letters in this order. Save the list again in logical order (as "
     "Unicode, or ISO-8859-8-I) from the program that made it; --fix does not reverse it",
     "נראה שהעברית שמורה בסדר חזותי, וכל שורה הפוכה: מילים שמתחילות באות סופית: {starting}, "
     "מילים שמסתיימות באות סופית: {ending} (ניחוש לפי האותיות); contract-encoder שומר את האותיות "
     "בסדר הזה. שמרו את הרשימה מחדש בסדר לוגי (כ-Unicode, או ISO-8859-8-I) מהתוכנה שיצרה "
     "אותה; התיקון אינו הופך את השורות"},
    {"csv-quoted",
     "the line is a cell in quotation marks, as Excel saves a sheet as CSV: contract-encoder "
     "keeps the marks, and the line is a name line; --fix takes them off",
     "השורה היא תא בין מירכאות, כמו ש-Excel שומר גיליון כ-CSV: contract-encoder משאיר את "
     "המירכאות, והשורה נעשית שורת שם; התיקון מסיר אותן"},
    {"blank-line",
     "the line looks empty but holds spaces, tabs or invisible characters: contract-encoder "
     "starts a contract with a blank name here; --fix empties the line",
     "השורה נראית ריקה, אבל יש בה רווחים, טאבים או תווים בלתי נראים: contract-encoder פותח כאן "
     "חוזה בלי שם; התיקון מרוקן את השורה"},
    {"indented-data-line",
     "spaces or invisible characters before the first digit: contract-encoder takes the line as "
     "a name line, a contract named by its digits; --fix removes them, and the line becomes a "
     "data line of the contract above",
     "רווחים או תווים בלתי נראים לפני הספרה הראשונה: contract-encoder קורא את השורה כשורת שם, "
     "חוזה ששמו הספרות; התיקון מוחק אותם, והשורה נעשית שורת נתונים של החוזה שמעליה"},
    {"trailing-space",
     "spaces at the end of the line: contract-encoder keeps them as part of it; --fix removes "
     "them",
     "רווחים בסוף השורה: contract-encoder שומר אותם כחלק ממנה; התיקון מוחק אותם"},
    {"name-like-data-line",
     "the line begins with a digit, so contract-encoder adds it to the contract above as a data "
     "line, but it reads like a name: if it is one, write it with a letter first; --fix leaves it",
     "השורה מתחילה בספרה, ולכן contract-encoder מוסיף אותה לחוזה שמעליה כשורת נתונים, אבל היא "
     "נראית כמו שם: אם זה שם, כתבו אותו כך שיתחיל באות; התיקון משאיר אותה"},
    {"sign-before-number",
     "the line begins with {character}, which is not in the table, then a number: "
     "contract-encoder takes it as a name line, a contract of its own; if it is a data line, put "
     "the sign after the number or remove it; --fix leaves it",
     "השורה מתחילה בתו {character}, שאינו בטבלה, ואחריו מספר: contract-encoder קורא אותה כשורת "
     "שם, חוזה בפני עצמו; אם זו שורת נתונים, העבירו את הסימן אל אחרי המספר או מחקו אותו; "
     "התיקון משאיר אותה"},
    {"latin-letters",
     "Latin letters \"{run}\" are not in the table: contract-encoder writes code 255 for each; "
     "write them in Hebrew letters or remove them (--fix leaves them)",
     "האותיות הלטיניות \"{run}\" אינן בטבלה: contract-encoder כותב את הקוד 255 במקום כל אחת; "
     "כתבו אותן באותיות עבריות או מחקו אותן (התיקון משאיר אותן)"},
    {"not-in-table",
     "{character} is not in the table: contract-encoder writes code 255 in its place; write it "
     "another way or remove it (--fix leaves it)",
     "{character} אינו בטבלה: contract-encoder כותב במקומו את הקוד 255; כתבו אותו אחרת או מחקו "
     "אותו (התיקון משאיר אותו)"},
    {"not-in-table/question-marks",
     "question marks \"{run}\" are not in the table: contract-encoder writes code 255 for each; "
     "write what they stand for or remove them (--fix leaves them)",
     "סימני השאלה \"{run}\" אינם בטבלה: contract-encoder כותב את הקוד 255 במקום כל אחד; כתבו את "
     "מה שהם מחליפים או מחקו אותם (התיקון משאיר אותם)"},
    {"look-alike", "{character} is not in the table: write {replacement} instead; --fix does",
     "{character} אינו בטבלה: כתבו במקומו {replacement}; התיקון עושה זאת"},
    {"invisible-character", "{character} is not in the table: remove it; --fix does",
     "{character} אינו בטבלה: מחקו אותו; התיקון עושה זאת"},
    {"hebrew-point", "{character} is not in the table: remove it; --fix does",
     "{character} אינו בטבלה: מחקו את הניקוד; התיקון עושה זאת"},
    {"line-separator",
     "{character} is not in the table: editors may show a line break here, contract-encoder does "
     "not; --fix puts a line break (CR LF) in its place",
     "{character} אינו בטבלה: עורכים עשויים להציג כאן מעבר שורה, ו-contract-encoder לא; התיקון "
     "שם במקומו מעבר שורה (CR LF)"},
    {"tab-before-number",
     "a tab between a name and a number, as two cells copied from a sheet: contract-encoder "
     "keeps both on one name line, the number part of the name; --fix --columns puts the number "
     "on a data line of its own",
     "טאב בין שם למספר, כמו שני תאים שהועתקו מגיליון: contract-encoder שומר את שניהם בשורת שם "
     "אחת, והמספר נעשה חלק מהשם; פיצול לעמודות (\u2066--fix --columns\u2069) שם את המספר "
     "בשורת "
     "נתונים "
     "משלו"},
    {"end-of-file-mark",
     "U+001A substitute at the end of the list: an end-of-file mark of older programs; "
     "contract-encoder writes code 255 for it, on a line of its own a contract; --fix removes it",
     "U+001A (סימן סוף קובץ) בסוף הרשימה: כך סימנו תוכנות ישנות את סוף הקובץ; contract-encoder "
     "כותב במקומו את הקוד 255, ובשורה משלו הוא נעשה חוזה; התיקון מוחק אותו"},
    {"joined-files",
     "U+FEFF zero width no-break space after text: two files were joined here, and the first did "
     "not end with a line break; --fix puts a line break (CR LF) in its place",
     "U+FEFF (סימן סדר בתים) אחרי טקסט: כאן חוברו שני קבצים, והראשון לא הסתיים במעבר שורה; "
     "התיקון שם במקומו מעבר שורה (CR LF)"},
    {"line-too-long",
     "the line has {length} characters, more than {most}: no contracts list has a line that "
     "long; only its first {most} are checked, and --fix writes no list with it; check that it is "
     "the right file",
     "בשורה {length} תווים, יותר מ-{most}: באף רשימת חוזים אין שורה ארוכה כל כך; רק {most} "
     "התווים הראשונים שלה נבדקים, והתיקון אינו כותב רשימה שיש בה שורה כזו; בדקו שזה הקובץ "
     "הנכון"},
    {"lone-cr",
     "a carriage return alone: editors show a line break here, but contract-encoder drops it and "
     "joins this line and the next; --fix makes it a line break (CR LF)",
     "תו חזרת גררה (CR) לבדו: עורכים מציגים כאן מעבר שורה, אבל contract-encoder משמיט אותו ומחבר "
     "את השורה הזו לבאה אחריה; התיקון הופך אותו למעבר שורה (CR LF)"},
    {"csv-columns",
     "the list looks like a sheet saved as CSV (a guess from its shape): {columns} cells in every "
     "row, separated by {separator}; contract-encoder reads each row as one line, its first cell "
     "with the others. --fix --columns writes each row's first cell as a name line and each "
     "further cell that begins with a digit as a data line below it; a further cell of text goes "
     "on the name line",
     "נראה שהרשימה היא גיליון שנשמר כ-CSV (ניחוש לפי צורתה): {columns} תאים בכל שורה, מופרדים "
     "ב{separator}; contract-encoder קורא כל שורה כשורה אחת, התא הראשון יחד עם האחרים. פיצול "
     "לעמודות (\u2066--fix --columns\u2069) כותב את התא הראשון של כל שורה כשורת שם, וכל תא "
     "נוסף "
     "שמתחיל "
     "בספרה כשורת נתונים מתחתיה; תא נוסף של טקסט נכנס לשורת השם"},
    {"csv-columns/header",
     "the list looks like a sheet saved as CSV (a guess from its shape): {columns} cells in every "
     "row, separated by {separator}; contract-encoder reads each row as one line, its first cell "
     "with the others. --fix --columns writes each row's first cell as a name line and each "
     "further cell that begins with a digit as a data line below it; a further cell of text goes "
     "on the name line; the first row, a header, is left out",
     "נראה שהרשימה היא גיליון שנשמר כ-CSV (ניחוש לפי צורתה): {columns} תאים בכל שורה, מופרדים "
     "ב{separator}; contract-encoder קורא כל שורה כשורה אחת, התא הראשון יחד עם האחרים. פיצול "
     "לעמודות (\u2066--fix --columns\u2069) כותב את התא הראשון של כל שורה כשורת שם, וכל תא "
     "נוסף "
     "שמתחיל "
     "בספרה כשורת נתונים מתחתיה; תא נוסף של טקסט נכנס לשורת השם; השורה הראשונה, שורת כותרת, "
     "מושמטת"},
    {"csv-columns/tab",
     "{character} between the cells of a sheet: --fix leaves it, --fix --columns splits the row "
     "there",
     "{character} בין התאים של גיליון: התיקון משאיר אותו, ופיצול לעמודות "
     "(\u2066--fix --columns\u2069) "
     "מפצל שם את השורה"},
    {"lost-letters",
     "words of question marks: the letters were lost when the list was saved in a code page "
     "without Hebrew, each letter made \"?\"; nothing can bring them back: save the list again as "
     "Unicode from the program that made it (in Notepad: Save As, encoding \"UTF-16 BE\")",
     "מילים של סימני שאלה: האותיות אבדו כשהרשימה נשמרה בקידוד בלי עברית, וכל אות נעשתה \"?\"; "
     "אי אפשר לשחזר אותן: שמרו את הרשימה מחדש כ-Unicode מהתוכנה שיצרה אותה (בפנקס הרשימות: "
     "\"שמירה בשם\", קידוד \"UTF-16 BE\")"},
    {"data-line-first",
     "the first line is a data line: contract-encoder stops with \"{stops}\"; begin the list "
     "with the name of its first contract",
     "השורה הראשונה היא שורת נתונים: contract-encoder נעצר בהודעה \"{stops}\"; התחילו את "
     "הרשימה בשם של החוזה הראשון"},
    {"no-data-lines",
     "the list has names and no data lines: each line is a contract of its own with no data; a "
     "data line begins with a digit",
     "ברשימה יש שמות ואין שורות נתונים: כל שורה היא חוזה בפני עצמו, בלי נתונים; שורת נתונים "
     "מתחילה בספרה"},
    {"odd-length", "odd length: the file ends in half a character; --fix leaves the half out",
     "אורך אי-זוגי: הקובץ נגמר בחצי תו; התיקון משמיט את החצי"},
    {"odd-length/encoder",
     "odd length: the file ends in half a character; contract-encoder stops with \"{stops}\"; "
     "--fix leaves the half out",
     "אורך אי-זוגי: הקובץ נגמר בחצי תו; contract-encoder נעצר בהודעה \"{stops}\"; התיקון משמיט "
     "את החצי"},
    {"too-many-contracts",
     "contract {number} is one too many: contract-encoder stops with \"{stops}\"",
     "החוזה ה-{number} הוא אחד יותר מדי: contract-encoder נעצר בהודעה \"{stops}\""},
    {"file-too-large",
     "here the contracts file grows past {most} bytes: contract-encoder stops with \"{stops}\"",
     "כאן קובץ החוזים עובר את {most} הבתים: contract-encoder נעצר בהודעה \"{stops}\""},

    {"lone-cr/left",
     "a carriage return alone: editors show a line break here, but contract-encoder drops it and "
     "joins this line and the next; --fix leaves it: with the line breaks it would put in, {left}",
     "תו חזרת גררה (CR) לבדו: עורכים מציגים כאן מעבר שורה, אבל contract-encoder משמיט אותו ומחבר "
     "את השורה הזו לבאה אחריה; התיקון משאיר אותו: עם מעברי השורה שהיה מוסיף, {left}"},
    {"line-separator/left",
     "{character} is not in the table: editors may show a line break here, contract-encoder does "
     "not; --fix leaves it: with the line breaks it would put in, {left}",
     "{character} אינו בטבלה: עורכים עשויים להציג כאן מעבר שורה, ו-contract-encoder לא; התיקון "
     "משאיר אותו: עם מעברי השורה שהיה מוסיף, {left}"},
    {"joined-files/left",
     "U+FEFF zero width no-break space after text: two files were joined here, and the first did "
     "not end with a line break; --fix leaves it: with the line breaks it would put in, {left}",
     "U+FEFF (סימן סדר בתים) אחרי טקסט: כאן חוברו שני קבצים, והראשון לא הסתיים במעבר שורה; "
     "התיקון משאיר אותו: עם מעברי השורה שהיה מוסיף, {left}"},
    {"visual-order-line",
     "the line seems in visual order, reversed, as a copy from a PDF leaves it: \"{word}\" begins "
     "with a final letter (a guess from the letters); contract-encoder keeps the letters in this "
     "order: write the line in logical order; --fix leaves it",
     "נראה שהשורה שמורה בסדר חזותי, הפוכה, כמו שהעתקה מקובץ PDF משאירה אותה: \"{word}\" מתחילה "
     "באות סופית (ניחוש לפי האותיות); contract-encoder שומר את האותיות בסדר הזה: כתבו את השורה "
     "בסדר לוגי; התיקון משאיר אותה"},
    {"visual-order-line/abbreviation",
     "the line seems in visual order, reversed, as a copy from a PDF leaves it: \"{word}\" reads "
     "as {reversed} reversed (a guess from the letters); contract-encoder keeps the letters in "
     "this order: write the line in logical order; --fix leaves it",
     "נראה שהשורה שמורה בסדר חזותי, הפוכה, כמו שהעתקה מקובץ PDF משאירה אותה: \"{word}\" הוא "
     "{reversed} בכתיבה הפוכה (ניחוש לפי האותיות); contract-encoder שומר את האותיות בסדר הזה: "
     "כתבו את השורה בסדר לוגי; התיקון משאיר אותה"},
    {"list-numbering",
     "the line begins with \"{number}\" and a tab, the number of a numbered list in Word: "
     "contract-encoder keeps them as part of the line; --fix removes them",
     "השורה מתחילה ב-\"{number}\" ובטאב, המספור של רשימה ממוספרת ב-Word: contract-encoder שומר "
     "אותם כחלק מהשורה; התיקון מוחק אותם"},
    {"csv-line-break",
     "lines {from} to {to} are one cell in quotation marks that holds a line break, as a sheet "
     "saved as CSV writes it: contract-encoder keeps the marks, the doubled ones too, and reads "
     "each line apart; --fix takes the marks off, makes the doubled ones single and writes each "
     "line of the cell as a line of its own",
     "השורות {from} עד {to} הן תא אחד בין מירכאות שיש בו מעבר שורה, כמו שגיליון שנשמר כ-CSV "
     "כותב אותו: contract-encoder משאיר את המירכאות, גם את הכפולות, וקורא כל שורה לחוד; התיקון "
     "מסיר את המירכאות, הופך את הכפולות לבודדות וכותב כל שורה של התא כשורה משלה"},
    {"contract-without-data",
     "the contract \"{name}\" has no data lines, though at least half of the list's contracts "
     "have: if the line is no contract (an e-mail's greeting or signature, a chat's message), "
     "remove it; --fix leaves it",
     "לחוזה \"{name}\" אין שורות נתונים, אף שלפחות למחצית מהחוזים ברשימה יש: אם השורה אינה חוזה "
     "(ברכה או חתימה של דואר אלקטרוני, הודעה מצ'אט), מחקו אותה; התיקון משאיר אותו"},
    {"contract-without-data/label",
     "the contract \"{name}\" has no data lines, though at least half of the list's contracts "
     "have: the word before its number makes the line a name line; if it is a data line of the "
     "contract above, begin it with the number; --fix leaves it",
     "לחוזה \"{name}\" אין שורות נתונים, אף שלפחות למחצית מהחוזים ברשימה יש: המילה שלפני "
     "המספר הופכת את השורה לשורת שם; אם זו שורת נתונים של החוזה שמעליה, התחילו אותה במספר; "
     "התיקון משאיר אותו"},
    {"old-office-file",
     "{detail}, a format contract-check does not read: open it in Excel and save it as an Excel "
     "workbook (.xlsx), or as Unicode text",
     "{detail}, פורמט ש-contract-check אינו קורא: פתחו אותו ב-Excel ושמרו אותו כחוברת עבודה של "
     "Excel (.xlsx), או כטקסט Unicode"},
    {"old-office-file/word",
     "{detail}, a format contract-check does not read: open it in Word and save it as a Word "
     "document (.docx), or as Unicode text",
     "{detail}, פורמט ש-contract-check אינו קורא: פתחו אותו ב-Word ושמרו אותו כמסמך Word "
     "(.docx), או כטקסט Unicode"},
    {"encrypted-office-file",
     "a password-protected file ({detail}), which contract-check cannot read: open it with its "
     "password and save it again without one",
     "קובץ מוגן בסיסמה ({detail}), ש-contract-check אינו יכול לקרוא: פתחו אותו עם הסיסמה שלו "
     "ושמרו אותו שוב בלי סיסמה"},
    {"damaged-office-file",
     "a damaged Office file ({detail}): open it in the program that made it and save it again",
     "קובץ Office פגום ({detail}): פתחו אותו בתוכנה שיצרה אותו ושמרו אותו שוב"},
    {"office-file-too-large",
     "an Office file that would inflate to more than contract-check reads ({detail}), as a zip "
     "bomb does: it is not read; a real list is far smaller",
     "קובץ Office שבפריסה היה גדל מעבר למה ש-contract-check קורא ({detail}), כמו פצצת zip: הוא "
     "אינו נקרא; רשימה אמיתית קטנה ממנו בהרבה"},
    {"not-a-list-file",
     "a zip archive, but no Excel workbook, Calc spreadsheet, Word or Writer document ({detail}): "
     "save the list from its program as one of these, or as Unicode text",
     "ארכיון zip, אבל לא חוברת עבודה של Excel, גיליון של Calc או מסמך של Word או של Writer "
     "({detail}): שמרו את הרשימה מהתוכנה שלה באחד מהפורמטים האלה, או כטקסט Unicode"},
    {"not-a-list-file/plain",
     "a zip archive, but no Excel workbook, Calc spreadsheet, Word or Writer document: save the "
     "list from its program as one of these, or as Unicode text",
     "ארכיון zip, אבל לא חוברת עבודה של Excel, גיליון של Calc או מסמך של Word או של Writer: "
     "שמרו את הרשימה מהתוכנה שלה באחד מהפורמטים האלה, או כטקסט Unicode"},

    // The report's other lines.
    {"place/paragraph", "paragraph {number}", "פסקה {number}"},
    {"summary",
     "{contracts:1 contract|# contracts}, {dataLines:1 data line|# data lines}, {errors:1 "
     "error|# errors}, {warnings:1 warning|# warnings}",
     "{contracts:חוזה אחד|# חוזים}, {dataLines:שורת נתונים אחת|# שורות נתונים}, {errors:שגיאה "
     "אחת|# שגיאות}, {warnings:אזהרה אחת|# אזהרות}"},
    {"unlisted", "{count:1 more finding|# more findings} of this kind not listed: {kind}",
     "{count:עוד ממצא אחד|עוד # ממצאים} מסוג זה לא פורטו: {kind}"},
    {"unlisted/character",
     "{count:1 more finding|# more findings} of this kind not listed: {character}",
     "{count:עוד ממצא אחד|עוד # ממצאים} מסוג זה לא פורטו: {character}"},

    // What --fix did.
    {"repair/replaced", "{count} x {named} replaced by {replacement}",
     "{named}: במקומו נכתב {replacement} ({count:פעם אחת|# פעמים})"},
    {"repair/removed", "{count} x {named} removed", "{named}: נמחק ({count:פעם אחת|# פעמים})"},
    {"repair/blank-line", "{count} x a line that looked empty emptied",
     "{count:שורה אחת שנראתה ריקה רוקנה|# שורות שנראו ריקות רוקנו}"},
    {"repair/trailing-space", "{count} x spaces at the end of a line removed",
     "{count:רווחים בסוף שורה אחת נמחקו|רווחים בסוף # שורות נמחקו}"},
    {"repair/indented-data-line", "{count} x spaces before a line's first digit removed",
     "{count:רווחים לפני הספרה הראשונה של שורה אחת נמחקו|רווחים לפני הספרה הראשונה של # שורות "
     "נמחקו}"},
    {"repair/lone-cr", "{count} x a carriage return alone made a line break (CR LF)",
     "{count:תו חזרת גררה (CR) אחד לבדו הפך|# תווי חזרת גררה (CR) לבדם הפכו} למעבר שורה (CR LF)"},
    {"repair/joined-files",
     "{count} x U+FEFF zero width no-break space after text made a line break (CR LF): two files "
     "were joined there",
     "U+FEFF (סימן סדר בתים) אחרי טקסט הפך למעבר שורה (CR LF) ({count:פעם אחת|# פעמים}): שם "
     "חוברו שני קבצים"},
    {"repair/csv-quoted", "{count} x a cell in quotation marks, as in a CSV, unquoted",
     "{count:המירכאות הוסרו מתא אחד|המירכאות הוסרו מ-# תאים}, כמו ב-CSV"},
    {"repair/csv-line-break",
     "{count} x a cell in quotation marks that holds a line break written as its lines, unquoted",
     "{count:תא אחד בין מירכאות שיש בו מעבר שורה נכתב|# תאים בין מירכאות שיש בהם מעבר שורה "
     "נכתבו} כשורות שלו, בלי המירכאות"},
    {"repair/list-numbering", "{count} x the number of a numbered list in Word removed",
     "{count:המספור של רשימה ממוספרת ב-Word נמחק משורה אחת|המספור של רשימה ממוספרת ב-Word נמחק "
     "מ-# שורות}"},
    {"repair/end-of-file-mark",
     "{count} x U+001A substitute at the end of the list removed: an end-of-file mark of older "
     "programs",
     "U+001A (סימן סוף קובץ של תוכנות ישנות) בסוף הרשימה נמחק ({count:פעם אחת|# פעמים})"},
    {"repair/csv-columns", "{count} x a row of a sheet written as a name line and its data lines",
     "{count:שורה אחת של גיליון נכתבה|# שורות של גיליון נכתבו} כשורת שם ושורות הנתונים שלה"},
    {"repair/csv-columns-text",
     "{count} x text of a cell that does not begin with a digit joined to its row's first line",
     "{count:טקסט של תא אחד שאינו מתחיל בספרה חובר|טקסט של # תאים שאינם מתחילים בספרה חובר} "
     "לשורה הראשונה של השורה שלו בגיליון"},
    {"repair/garbled-hebrew",
     "{count} x a line of Hebrew garbled by a wrong code page restored: its UTF-8 had been read "
     "as Windows-1255 and saved again",
     "{count:שורה אחת של עברית ששובשה בקידוד שגוי שוחזרה|# שורות של עברית ששובשו בקידוד שגוי "
     "שוחזרו}: ה-UTF-8 שלהן נקרא כ-Windows-1255 ונשמר שוב"},
    {"repair/html-entity", "{count} x an HTML entity decoded into the character it stands for",
     "{count:ישות HTML אחת פוענחה|# ישויות HTML פוענחו} לתו שהיא מייצגת"},
    {"repair/csv-columns-tabs",
     "tabs between the cells of a sheet left as they are, for --fix --columns",
     "הטאבים בין התאים של הגיליון נשארו כמו שהם, בשביל פיצול לעמודות "
     "(\u2066--fix --columns\u2069)"},
    {"repair/converted", "converted from {encoding} to UCS-2 big-endian with the mark FE FF",
     "הומרה מ-{encoding} ל-UCS-2 big-endian עם הסימן FE FF"},
    {"repair/converted-guess",
     "converted from {encoding} to UCS-2 big-endian with the mark FE FF; {guessed} is a guess "
     "from the bytes: if the letters are wrong, the list is in another code page",
     "הומרה מ-{encoding} ל-UCS-2 big-endian עם הסימן FE FF; הקידוד {guessed} הוא ניחוש לפי "
     "הבתים: אם האותיות משובשות, הרשימה בקידוד אחר"},
    {"repair/odd-byte", "removed the odd last byte", "הבית האחרון, העודף, נמחק"},
    {"repair/written", "written from {format} to UCS-2 big-endian with the mark FE FF",
     "נכתבה מתוך {format} ל-UCS-2 big-endian עם הסימן FE FF"},
    {"repair/written-sheet",
     "written from the sheet {sheet} of {format} to UCS-2 big-endian with the mark FE FF",
     "נכתבה מתוך הגיליון {sheet} של {format} ל-UCS-2 big-endian עם הסימן FE FF"},

    // Why --fix wrote nothing.
    {"unwritten/unknown-encoding", "nothing written to {out}: the list is in no known encoding",
     "לא נכתב דבר אל {out}: הרשימה אינה בקידוד מוכר"},
    {"unwritten/too-long",
     "nothing written to {out}: line {line} is longer than {most} characters, too long to repair",
     "לא נכתב דבר אל {out}: שורה {line} ארוכה מ-{most} תווים, ארוכה מכדי לתקן אותה"},
    {"unwritten/empty-list", "nothing written to {out}: the list is empty",
     "לא נכתב דבר אל {out}: הרשימה ריקה"},
    {"unwritten/not-a-list", "nothing written to {out}: it cannot be read as a list",
     "לא נכתב דבר אל {out}: אי אפשר לקרוא את הקובץ כרשימה"},
    {"unwritten/too-long-to-standard-output",
     "standard output holds the lines before line {line} only: line {line} is longer than {most} "
     "characters, too long to repair",
     "בפלט הרגיל יש רק השורות שלפני שורה {line}: שורה {line} ארוכה מ-{most} תווים, ארוכה מכדי "
     "לתקן אותה"},

    // --fix's notes on lines.
    {"note/header", "the first row is a header: left out, as it names no contract",
     "השורה הראשונה היא שורת כותרת: היא הושמטה, כי אינה שם של חוזה"},
    {"note/became-data",
     "repaired, the line begins with a digit: it is now a data line of the contract of line "
     "{line}, \"{name}\"",
     "אחרי התיקון השורה מתחילה בספרה: עכשיו היא שורת נתונים של החוזה בשורה {line}, \"{name}\""},
    {"note/became-data-alone",
     "repaired, the line begins with a digit: it is now a data line of no contract, as the lines "
     "above have no name",
     "אחרי התיקון השורה מתחילה בספרה: עכשיו היא שורת נתונים שאינה של אף חוזה, כי לשורות שמעליה "
     "אין שם"},
    {"note/emptied",
     "emptied, the line no longer starts a contract: the data lines below it, from line {from}, "
     "join the contract of line {line}, \"{name}\"",
     "השורה רוקנה, ואינה פותחת עוד חוזה: שורות הנתונים שמתחתיה, משורה {from}, מצטרפות לחוזה "
     "בשורה {line}, \"{name}\""},
    {"note/emptied-alone",
     "emptied, the line no longer starts a contract: the data lines below it, from line {from}, "
     "join no contract, as the lines above have no name",
     "השורה רוקנה, ואינה פותחת עוד חוזה: שורות הנתונים שמתחתיה, משורה {from}, אינן מצטרפות לאף "
     "חוזה, כי לשורות שמעליה אין שם"},
    {"note/left-whole",
     "left as it is: repaired, the list would begin with a data line, and contract-encoder would "
     "refuse it",
     "השורה נשארה כמו שהיא: אחרי תיקון הרשימה הייתה מתחילה בשורת נתונים, ו-contract-encoder היה "
     "דוחה אותה"},
    {"note/joined-text",
     "the text \"{text}\" does not begin with a digit, so it cannot be a data line: joined to the "
     "row's first line, \"{first}\"",
     "הטקסט \"{text}\" אינו מתחיל בספרה, ולכן אינו יכול להיות שורת נתונים: הוא חובר לשורה "
     "הראשונה של השורה בגיליון, \"{first}\""},

    // Words that fill in the forms above.
    {"encoding.UCS-2 big-endian with the mark FE FF", "UCS-2 big-endian with the mark FE FF",
     "UCS-2 big-endian עם הסימן FE FF"},
    {"encoding.UTF-16 little-endian with the mark FF FE",
     "UTF-16 little-endian with the mark FF FE", "UTF-16 little-endian עם הסימן FF FE"},
    {"encoding.UTF-8 with the mark EF BB BF", "UTF-8 with the mark EF BB BF",
     "UTF-8 עם הסימן EF BB BF"},
    {"encoding.UTF-8 without a mark", "UTF-8 without a mark", "UTF-8 בלי סימן"},
    {"encoding.Windows-1255 (Hebrew ANSI)", "Windows-1255 (Hebrew ANSI)",
     "Windows-1255 (ANSI עברי)"},
    {"encoding.UTF-32 little-endian with the mark FF FE 00 00",
     "UTF-32 little-endian with the mark FF FE 00 00", "UTF-32 little-endian עם הסימן FF FE 00 00"},
    {"encoding.UTF-32 big-endian with the mark 00 00 FE FF",
     "UTF-32 big-endian with the mark 00 00 FE FF", "UTF-32 big-endian עם הסימן 00 00 FE FF"},
    {"encoding.code page 862 (DOS Hebrew)", "code page 862 (DOS Hebrew)",
     "קידוד 862 (עברית של DOS)"},
    {"encoding.UTF-16 big-endian without a mark", "UTF-16 big-endian without a mark",
     "UTF-16 big-endian בלי סימן"},
    {"encoding.UTF-16 little-endian without a mark", "UTF-16 little-endian without a mark",
     "UTF-16 little-endian בלי סימן"},
    {"encoding.UTF-8 without a mark, with lines in Windows-1255 (Hebrew ANSI)",
     "UTF-8 without a mark, with lines in Windows-1255 (Hebrew ANSI)",
     "UTF-8 בלי סימן, עם שורות ב-Windows-1255 (ANSI עברי)"},
    {"separator.semicolons", "semicolons", "נקודה-פסיק"},
    {"separator.tabs", "tabs", "טאבים"},
    {"separator.commas", "commas", "פסיקים"},
    {"left.contracts", "the list would have {contracts} contracts, and at most {most} fit",
     "היו ברשימה {contracts} חוזים, ויכולים להיות בה לכל היותר {most}"},
    {"left.bytes", "the contracts file would have {bytes} bytes, and at most {most} fit",
     "קובץ החוזים היה בגודל {bytes} בתים, והגודל המרבי הוא {most} בתים"},
    {"out.-", "standard output", "הפלט הרגיל"},
    {"format.an Excel workbook", "an Excel workbook", "חוברת עבודה של Excel"},
    {"format.a Calc spreadsheet", "a Calc spreadsheet", "גיליון אלקטרוני של Calc"},
    {"format.a Word document", "a Word document", "מסמך Word"},
    {"format.a Writer document", "a Writer document", "מסמך Writer"},
    {"detail.an Excel 97-2003 workbook (.xls)", "an Excel 97-2003 workbook (.xls)",
     "חוברת עבודה של Excel 97-2003 (.xls)"},
    {"detail.a Word 97-2003 document (.doc)", "a Word 97-2003 document (.doc)",
     "מסמך Word 97-2003 (.doc)"},
    {"detail.a file of an Office program before 2007", "a file of an Office program before 2007",
     "קובץ של תוכנת Office מלפני 2007"},
    {"detail.an encrypted package", "an encrypted package", "חבילה מוצפנת"},
    {"replacement.line break", "a line break (CR LF)", "מעבר שורה (CR LF)"},
    {"replacement.space", "a space (U+0020)", "רווח (U+0020)"},
});

// The kinds of finding a note on those not listed names; a character's kind is the
// character.
constexpr auto kinds = std::to_array<Form>({
    {"visual order", "visual order", "סדר חזותי"},
    {"quoted cell", "quoted cell", "תא בין מירכאות"},
    {"blank line", "blank line", "שורה שנראית ריקה"},
    {"indented data line", "indented data line", "רווחים לפני שורת נתונים"},
    {"trailing space", "trailing space", "רווחים בסוף שורה"},
    {"name-like data line", "name-like data line", "שורת נתונים שנראית כמו שם"},
    {"sign before number", "sign before number", "סימן לפני מספר"},
    {"latin letters", "latin letters", "אותיות לטיניות"},
    {"question marks", "question marks", "סימני שאלה"},
    {"tab before number", "tab before number", "טאב לפני מספר"},
    {"end-of-file mark", "end-of-file mark", "סימן סוף קובץ"},
    {"joined files", "joined files", "קבצים שחוברו"},
    {"line too long", "line too long", "שורה ארוכה מדי"},
    {"carriage return", "carriage return", "תו חזרת גררה (CR)"},
    {"garbled Hebrew", "garbled Hebrew", "עברית משובשת"},
    {"HTML entity", "HTML entity", "ישות HTML"},
    {"line in Windows-1255", "line in Windows-1255", "שורה ב-Windows-1255"},
    {"visual order line", "visual order line", "שורה בסדר חזותי"},
    {"cell of lines", "cell of lines", "תא של כמה שורות"},
    {"list numbering", "list numbering", "מספור של רשימה"},
    {"contract without data", "contract without data", "חוזה בלי נתונים"},
});

// The Hebrew names of the characters outside the table that lists hold most, as Hebrew
// speakers call them; the others are named by their kind.
struct HebrewName {
    // One whole code point, not a byte of UTF-8. hebrewNameOf compares it for equality, so a row
    // names just this character; a name for a range belongs among the kinds tested there.
    char32_t ch;
    // UTF-8, a view of the literal in the row, copied when hebrewNameOf returns it. It need not be
    // unique: U+05BE and U+2010 have the same name, and the code point that describeCharacter
    // writes before the name tells them apart.
    std::string_view name;
};

// A row here wins over the kinds in hebrewNameOf, which matters where the character lies inside a
// kind's range: without their rows 0x0009 would be called a control character, and 0x05BE, 0x05C0
// and 0x05C3 would be called points. The rows stand in rising order, but the lookup goes through
// them one by one and does not rely on it. Were a character listed twice, its first row would give
// the name.
constexpr auto hebrewNames = std::to_array<HebrewName>({
    {0x0009, "טאב"},
    {0x000B, "טאב אנכי"},
    {0x000C, "מעבר עמוד"},
    {0x001A, "סימן סוף קובץ"},
    {0x003F, "סימן שאלה"},
    {0x00A0, "רווח קשיח"},
    {0x00AD, "מקף רך"},
    {0x05BE, "מקף"},
    {0x05C0, "פסק"},
    {0x05C3, "סוף פסוק"},
    {0x05F3, "גרש"},
    {0x05F4, "גרשיים"},
    {0x2007, "רווח ברוחב ספרה"},
    {0x2009, "רווח צר"},
    {0x200B, "רווח ברוחב אפס"},
    {0x200C, "מונע צירוף ברוחב אפס"},
    {0x200D, "מצרף ברוחב אפס"},
    {0x200E, "סימן כיוון משמאל לימין"},
    {0x200F, "סימן כיוון מימין לשמאל"},
    {0x2010, "מקף"},
    {0x2011, "מקף לא שביר"},
    {0x2012, "קו מפריד ברוחב ספרה"},
    {0x2013, "קו מפריד קצר"},
    {0x2014, "קו מפריד ארוך"},
    {0x2018, "גרש שמאלי"},
    {0x2019, "גרש ימני"},
    {0x201C, "מירכאות שמאליות"},
    {0x201D, "מירכאות ימניות"},
    {0x2028, "מפריד שורות"},
    {0x2029, "מפריד פסקאות"},
    {0x202A, "הטבעה משמאל לימין"},
    {0x202B, "הטבעה מימין לשמאל"},
    {0x202C, "סיום עיצוב כיווני"},
    {0x202D, "עקיפה משמאל לימין"},
    {0x202E, "עקיפה מימין לשמאל"},
    {0x202F, "רווח קשיח צר"},
    {0x2032, "פריים"},
    {0x2033, "פריים כפול"},
    {0x2060, "מחבר מילים"},
    {0x2066, "בידוד משמאל לימין"},
    {0x2067, "בידוד מימין לשמאל"},
    {0x2068, "בידוד לפי התו החזק הראשון"},
    {0x2069, "סיום בידוד כיווני"},
    {0x20AA, "סימן השקל"},
    {0x20AC, "סימן האירו"},
    {0x2212, "סימן מינוס"},
    {0xFEFF, "סימן סדר בתים"},
    {0xFFFD, "תו חלופי"},
});

// The Hebrew name of c: its own, or its kind's.
std::string hebrewNameOf(char32_t c) {
    // The exact names are tried before the ranges, so a range below may span characters that have
    // a row: they have returned by then. From here to the end the first test that fits gives the
    // name, so the order of the tests is part of the result.
    for (const HebrewName& named : hebrewNames) {
        if (named.ch == c) {
            return std::string(named.name);
        }
    }
    // Both ends belong to the range. This local helper takes two code points and has nothing to do
    // with the function of the same name further down, which picks the words of a language.
    const auto in = [c](char32_t first, char32_t last) { return c >= first && c <= last; };
    // 0x007F is tested apart because it is a control character that lies away from the block at
    // the start. Of that block, 0x0009, 0x000B, 0x000C and 0x001A do not get this far, as they
    // have rows; 0x0007, for example, does.
    if (in(0x0000, 0x001F) || c == 0x007F) {
        return "תו בקרה";
    }
    // 0xFB1E is a point that lies among the pointed letters, inside the range 0xFB1D to 0xFB4E
    // tested below. It has to be caught here, or it would be called a pointed letter.
    if (in(0x0591, 0x05C7) || c == 0xFB1E) {
        return "סימן ניקוד";
    }
    // 0xFB1F is caught here for the same reason as 0xFB1E above: the next range holds it too.
    // 0xFB4F lies one past the end of that range, so without this test it would fit no kind and
    // get an empty name.
    if (in(0x05F0, 0x05F2) || c == 0xFB1F || c == 0xFB4F) {
        return "צירוף אותיות";
    }
    // What is left of this block once 0xFB1E and 0xFB1F have returned; 0xFB2A, shin with its dot,
    // is one that ends here. Moving this test above the two before it would change the names of
    // those two characters.
    if (in(0xFB1D, 0xFB4E)) {
        return "אות מנוקדת";
    }
    if (in(0x0660, 0x06F9)) {
        return "ספרה ערבית";
    }
    // Empty means that the character has neither a row nor a kind, as with the Latin letter A.
    // describeCharacter tests for it and then writes the code point without a name.
    return "";
}

// Finds a form by its whole name, or gives null. A part after a slash belongs to the name:
// "not-ucs2" and "not-ucs2/named" are two separate forms, and neither stands in for the other.
// Null is an ordinary answer for wordsOf and valueOf, which then use the text they were given;
// replacementName relies on its two forms being there. The table kinds is not searched here.
const Form* formNamed(std::string_view name) {
    // A scan from the top with an exact, case-sensitive comparison, so the table may be kept in
    // order of subject rather than of name. A second form with a name already taken would not be
    // reached.
    const auto found = std::find_if(forms.begin(), forms.end(),
                                    [name](const Form& form) { return form.name == name; });
    // The pointer leads into the constant table itself, which lasts as long as the program, so
    // callers may keep it and have nothing to free.
    return found != forms.end() ? &*found : nullptr;
}

// The words of form in language, as they stand in the table, with their placeholders not yet
// filled.
std::string_view in(const Form& form, Language language) {
    // English is the answer for whatever is not Hebrew, so a further language would read as
    // English until it has a case here and a field in Form. The view points into the table's
    // literals and stays valid after the call.
    return language == Language::hebrew ? form.hebrew : form.english;
}

// The code point of "U+2013".
char32_t codePointOf(std::string_view name) {
    // Zero is the start for the digits added below, and also the result when nothing follows the
    // "U+".
    char32_t c = 0;
    // The two characters dropped are the "U+", which is not compared with anything. The name must
    // have at least those two, since substr throws std::out_of_range when asked to start past the
    // end.
    for (const char digit : name.substr(2)) {
        // Each digit moves the ones before it up by one hexadecimal place: "U+2013" goes through
        // 0x2, 0x20 and 0x201 to 0x2013. The digits must be 0 to 9 or capital A to F: whatever
        // sorts after '9' is counted from 'A', so 'F' gives 5 + 10 = 15, while a small letter
        // would give a number too large for one digit.
        c = c * 16 + static_cast<char32_t>(digit <= '9' ? digit - '0' : digit - 'A' + 10);
    }
    return c;
}

}  // namespace

// Names what is written in place of a look-alike so that a reader can tell what to type.
// Replacements that would show as nothing or as a gap get words from the catalog in the reader's
// language; the others are shown as they are. wordsOf calls this for {replacement}.
std::string replacementName(const LookAlike& row, Language language) {
    // Written raw, the break would split the message in two and show nothing, so it is put in
    // words. The form is used without a test for null: "replacement.line break" must stay in the
    // table under exactly this name.
    if (row.replacement == lineBreak) {
        return std::string(in(*formNamed("replacement.line break"), language));
    }
    // This fits a replacement that is one plain space and no more; a longer one that merely
    // contains a space goes on to the general case. Here too the form has to exist under this
    // name, since the pointer is used at once.
    if (row.replacement == u" ") {
        return std::string(in(*formNamed("replacement.space"), language));
    }
    // Widens the UTF-16 units one by one into code points. That is right for characters up to
    // U+FFFF, which take one unit each, so replacements have to keep to those; nothing here joins
    // a surrogate pair into one character.
    const std::u32string text(row.replacement.begin(), row.replacement.end());
    // A single character also gets its code point in brackets, because a hyphen, a dash and a
    // minus can look the same on the screen. Longer replacements are shown alone. The test for a
    // length of 1 also guards text[0]: an empty replacement takes the other branch and is not
    // indexed.
    return row.replacement.size() == 1 ? utf8Of(text) + " (" + codePointName(text[0]) + ")"
                                       : utf8Of(text);
}

namespace {

// The words of parameter of text in language; a word that is a form of its own takes the
// text's parameters too.
std::string valueOf(const Parameter& parameter, const Text& text, Language language) {
    // Both names carry a code point written as "U+2013", not the character, so the value is parsed
    // and then described in the language asked for. A form chooses between them: "not-in-table"
    // has {character}, while "repair/removed" has {named}.
    if (parameter.name == "character" || parameter.name == "named") {
        // The comparison is the flag withCharacter: {character} may open with the character
        // itself, {named} gives just its code point and name. The value has to be in the form that
        // codePointOf reads, as it is not checked before.
        return describeCharacter(codePointOf(parameter.value), language,
                                 parameter.name == "character");
    }
    const std::string kindName(parameter.value);
    // Kinds have a table of their own, so their short names cannot be mistaken for those of forms,
    // and catalog() does not list them. A kind without a row is no error: it falls through to the
    // lookup below, where no form begins with "kind.", and comes out as it was given. In English
    // the words equal the name, so a missing row would show in Hebrew alone.
    if (parameter.name == "kind") {
        for (const Form& kind : kinds) {
            if (kind.name == kindName) {
                return std::string(in(kind, language));
            }
        }
    }
    // Parameter name and value joined by a dot make the name of a possible form. An {out} of "-"
    // becomes "out.-" and reads "standard output", while a path such as "list.txt" finds no form
    // and stays a path. The value must therefore match the end of the form's name to the letter:
    // an {encoding} that is spelt in another way is not translated but shown as it came.
    if (const Form* word = formNamed(std::string(parameter.name) + "." + parameter.value)) {
        // The inner form gets the whole parameter list, because it may have placeholders that the
        // outer one lacks. With {left} as "contracts", {contracts} as 300 and {most} as 200,
        // "lone-cr/left" ends in "the list would have 300 contracts, and at most 200 fit". This
        // and wordsOf call each other, so a form named for a parameter's value must not contain
        // that same parameter: the calls would not end.
        return wordsOf({word->name, text.parameters}, language);
    }
    // Numbers, names of contracts, quoted pieces of the list and the like have no form and go out
    // unchanged in both languages.
    return parameter.value;
}

}  // namespace

// Turns a short language code into a Language. The comparison is exact, so "HE", "hebrew" and an
// empty name are not recognised. They give nullopt rather than a default, which leaves it to the
// caller to tell an unknown language from a chosen one.
std::optional<Language> languageNamed(std::string_view name) {
    if (name == "en") {
        return Language::english;
    }
    if (name == "he") {
        return Language::hebrew;
    }
    return std::nullopt;
}

// Gives a view of the forms, not a copy; it stays valid as long as the program runs. The names of
// kinds and of single characters are in tables of their own and are not part of it.
std::span<const Form> catalog() {
    return forms;
}

// Builds up to three parts with spaces between them: the character, its code point and its name.
// The code point is the one part that is there in any case. For U+05F3 in Hebrew the name is
// "גרש", from hebrewNames; in English it would come from the look-alikes, if the character has a
// row there.
std::string describeCharacter(char32_t c, Language language, bool withCharacter) {
    std::string described;
    // Asking for the character is not enough: one that showsAsItself refuses would leave a gap or
    // nothing before the code point, so it is left out together with its space.
    if (withCharacter && showsAsItself(c)) {
        // The count comes first in this constructor: one copy of c. With the arguments the other
        // way round it would make c copies of U+0001.
        described = utf8Of(std::u32string(1, c));
        described += ' ';
    }
    described += codePointName(c);
    // Null when the character has no row among the look-alikes. That is an expected case here,
    // unlike in wordsOf, where {replacement} needs the row.
    const LookAlike* row = findLookAlike(c);
    // The two languages take the name from different places: Hebrew from hebrewNameOf, which knows
    // single characters and kinds, English from the look-alike row. So a character without a row
    // can have a name in Hebrew and just its code point in English. The row is tested before its
    // name is read.
    const std::string name = language == Language::hebrew ? hebrewNameOf(c)
                             : row                        ? std::string(row->name)
                                                          : "";
    // The space belongs to the name. Added without one, it would leave two spaces in the middle of
    // a sentence such as "{character} is not in the table".
    if (!name.empty()) {
        described += ' ';
        described += name;
    }
    return described;
}

// Copies the words of the form and puts a value where a placeholder stands: "place/paragraph" with
// {number} as 7 gives "paragraph 7", or "פסקה 7". Values are added to the result and not read
// again, so a contract whose name holds '{' or '#' comes out as it is. Since placeholders go by
// name, the two languages may order them differently, repeat them, or use a plain count in one and
// a choice of words in the other.
std::string wordsOf(const Text& text, Language language) {
    const Form* form = formNamed(text.form);
    // A name that is not in the table serves as the words themselves, the same in both languages,
    // so a misspelt form shows its own name in the report instead of stopping it. Braces in such a
    // text are still read as placeholders. The view points into the table or into text, and both
    // outlive this call.
    const std::string_view words = form ? in(*form, language) : text.form;
    // Looks a parameter up by name and gives null when the caller did not pass it. Parameters that
    // the form does not mention are simply not asked for; of two with the same name the first
    // counts.
    const auto parameter = [&](std::string_view name) -> const Parameter* {
        const auto found =
            std::find_if(text.parameters.begin(), text.parameters.end(),
                         [name](const Parameter& given) { return given.name == name; });
        return found != text.parameters.end() ? &*found : nullptr;
    };
    std::string said;
    // The loop has no step of its own: i moves at the end of the body, past the placeholder just
    // filled, and so stands at the start of plain text on each round. Empty words skip the loop
    // and give an empty result.
    for (std::size_t i = 0; i < words.size();) {
        const std::size_t open = words.find('{', i);
        // Copies the plain text up to the brace. When no brace is left, open is npos and the
        // length open - i is far larger than what remains; substr cuts it to the end, so this same
        // line also copies the tail.
        said += words.substr(i, open - i);
        // The tail has been copied by the line above, so nothing is left to do. Going on would use
        // npos as if it were a position.
        if (open == std::string_view::npos) {
            break;
        }
        // The first '}' after the brace ends the placeholder, so placeholders cannot be nested and
        // the words of a choice cannot contain a '}'. The scan relies on the forms closing each
        // brace they open.
        const std::size_t close = words.find('}', open);
        // What stands between the braces, without them: for "{line}" at position 0, close is 5 and
        // the length 5 - 0 - 1 = 4.
        const std::string_view inside = words.substr(open + 1, close - open - 1);
        // The first colon divides the name from a choice of words; a later one would belong to the
        // words. Without a colon the result is npos, and the name taken below is then all that
        // stands between the braces.
        const std::size_t colon = inside.find(':');
        const std::string_view name = inside.substr(0, colon);
        // Stays empty when the parameter was not given: a plain placeholder then vanishes from the
        // sentence, and a choice takes its second words with nothing in place of '#'.
        std::string value;
        if (name == "replacement") {
            // What --fix writes for the character described.
            const Parameter* of =
                parameter("character") ? parameter("character") : parameter("named");
            // Worked out from the character that the same text describes, so the two cannot
            // disagree; a parameter called "replacement" would not be read. The text must give
            // {character} or {named}, and that character must have a look-alike row, since both
            // pointers are used without a test. Of the forms, "look-alike" relies on the first and
            // "repair/replaced" on the second.
            value = replacementName(*findLookAlike(codePointOf(of->value)), language);
        } else if (const Parameter* given = parameter(name)) {
            // The value comes back already in the right language. If it names a form, valueOf has
            // run this function on that form, so no placeholder is left for this level to fill.
            value = valueOf(*given, text, language);
        }
        // Asks whether there was a colon, not whether the value is empty: a placeholder without a
        // choice gets its value just as it is, even if that is nothing.
        if (colon == std::string_view::npos) {
            said += value;
        } else {
            // {name:one|other}: one of a thing, or the count with other's words.
            const std::string_view choices = inside.substr(colon + 1);
            // Divides the words for one from those for other counts. In a choice without a bar
            // this is npos, and both branches below then give the whole text, since npos + 1 wraps
            // to 0.
            const std::size_t bar = choices.find('|');
            // The value is compared as text, so just "1" takes the first words. With "{errors:1
            // error|# errors}", 1 gives "1 error", 3 gives "3 errors" and 0 gives "0 errors".
            // Hebrew needs the choice more often, since the verb changes with the count and the
            // words for one put the number after the noun, as in "חוזה אחד".
            const std::string_view chosen =
                value == "1" ? choices.substr(0, bar) : choices.substr(bar + 1);
            // Goes byte by byte through UTF-8. That breaks no Hebrew letter, because the bytes of
            // characters outside ASCII are 0x80 or more and so cannot equal '#'; the searches for
            // braces, colon and bar rest on the same property.
            for (const char c : chosen) {
                // Any '#' in the chosen words stands for the value, in the words for one as well,
                // so a choice cannot show a '#' of its own.
                if (c == '#') {
                    said += value;
                } else {
                    said += c;
                }
            }
        }
        // Moves past the closing brace. When the placeholder ends the words, i now equals their
        // size and the loop stops without a further search.
        i = close + 1;
    }
    return said;
}

}  // namespace ce
