// The catalog of contract-check's words: every rule has its words in both languages, with
// the same parameters, and a text in Hebrew is written in Hebrew.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "check/check_list.h"
#include "repair/catalog.h"

namespace ce {
namespace {

// The names of the parameters words take: {name} and {name:one|other}.
std::set<std::string> parametersOf(std::string_view words) {
    // A set, so a parameter that a sentence uses twice counts once, and the order in which the two
    // languages place their parameters does not matter.
    std::set<std::string> names;
    // The search goes on just after the opening brace, not after the closing one, so a brace
    // inside a one|other choice would be found as well.
    for (std::size_t open = words.find('{'); open != std::string_view::npos;
         open = words.find('{', open + 1)) {
        const std::size_t close = words.find('}', open);
        const std::string_view inside = words.substr(open + 1, close - open - 1);
        // Cuts at the colon: {count:one|other} gives count. Without a colon find returns npos, and
        // substr then keeps the whole inside.
        names.insert(std::string(inside.substr(0, inside.find(':'))));
    }
    return names;
}

// The second byte decides, because D7 also leads the Hebrew punctuation: gershayim, U+05F4, is D7
// B4 and does not count as a letter. An English text may therefore quote such a mark and still
// pass as having no Hebrew letter.
bool hasHebrewLetter(std::string_view words) {
    // The UTF-8 of U+05D0 to U+05EA: D7 90 to D7 AA.
    for (std::size_t i = words.find('\xD7'); i != std::string_view::npos && i + 1 < words.size();
         i = words.find('\xD7', i + 1)) {
        // Where char is signed, a byte such as 0x90 is negative and would fail the comparison with
        // 0x90, hence the cast.
        const auto next = static_cast<unsigned char>(words[i + 1]);
        if (next >= 0x90 && next <= 0xAA) {
            return true;
        }
    }
    return false;
}

// A rule's words are either one form of the rule's name or several, named rule/variant, as
// lone-cr/left is. The slash is part of the prefix so that one rule cannot pass on another's
// words: hebrew-ansi-line begins with hebrew-ansi, but is no variant of it.
TEST(CheckCatalog, EveryRuleHasItsWordsInBothLanguages) {
    for (const std::string_view rule : ruleNames()) {
        SCOPED_TRACE(rule);
        const auto forms = catalog();
        EXPECT_TRUE(std::any_of(forms.begin(), forms.end(), [rule](const Form& form) {
            return form.name == rule || form.name.starts_with(std::string(rule) + "/");
        }));
    }
}

TEST(CheckCatalog, BothLanguagesTakeTheSameParameters) {
    for (const Form& form : catalog()) {
        SCOPED_TRACE(form.name);
        EXPECT_FALSE(form.english.empty());
        EXPECT_FALSE(form.hebrew.empty());
        // Compared as sets of names, so a translation may reorder or repeat parameters, but one
        // that is dropped, added or misspelt in either language fails here.
        EXPECT_EQ(parametersOf(form.hebrew), parametersOf(form.english));
        // A word that fills in another form (an encoding's name) may be the same in both.
        if (form.name.find('.') == std::string_view::npos) {
            // A form whose name has no dot is a text of its own. It must hold at least one Hebrew
            // letter in Hebrew and none in English, which catches a text left untranslated or put
            // in the wrong column.
            EXPECT_TRUE(hasHebrewLetter(form.hebrew));
            EXPECT_FALSE(hasHebrewLetter(form.english));
        }
    }
}

TEST(CheckCatalog, WordsFillInTheirParametersInTheLanguage) {
    // One text, a form's name with its parameters, and the exact words wanted in each language.
    struct Case {
        Text text;
        std::string english;
        std::string hebrew;
    };
    // A character is passed as its code point alone: from U+05F4 the words gain the character
    // itself, its name in the language and the character to write instead. Counts choose between
    // one and other: with 2 errors and 1 warning the English reads "2 errors, 1 warning", while
    // the Hebrew spells the single one out as a word after its noun. Values such as "trailing
    // space" or "an Excel workbook" come in English and must be translated too when the language
    // is Hebrew, whereas a sheet's name passes through unchanged.
    const Case cases[] = {
        {{"look-alike", {{"character", "U+05F4"}}},
         "\xD7\xB4 U+05F4 hebrew punctuation gershayim is not in the table: write \" (U+0022) "
         "instead; --fix does",
         "\xD7\xB4 U+05F4 גרשיים אינו בטבלה: כתבו במקומו \" (U+0022); התיקון עושה זאת"},
        {{"invisible-character", {{"character", "U+200F"}}},
         "U+200F right-to-left mark is not in the table: remove it; --fix does",
         "U+200F סימן כיוון מימין לשמאל אינו בטבלה: מחקו אותו; התיקון עושה זאת"},
        {{"look-alike", {{"character", "U+00A0"}}},
         "U+00A0 no-break space is not in the table: write a space (U+0020) instead; --fix does",
         "U+00A0 רווח קשיח אינו בטבלה: כתבו במקומו רווח (U+0020); התיקון עושה זאת"},
        {{"csv-columns", {{"columns", "3"}, {"separator", "semicolons"}}},
         "the list looks like a sheet saved as CSV (a guess from its shape): 3 cells in every "
         "row, separated by semicolons; contract-encoder reads each row as one line, its first "
         "cell with the others. --fix --columns writes each row's first cell as a name line and "
         "each further cell that begins with a digit as a data line below it; a further cell of "
         "text goes on the name line",
         "נראה שהרשימה היא גיליון שנשמר כ-CSV (ניחוש לפי צורתה): 3 תאים בכל שורה, מופרדים "
         "בנקודה-פסיק; contract-encoder קורא כל שורה כשורה אחת, התא הראשון יחד עם האחרים. פיצול "
         "לעמודות (\xE2\x81\xA6--fix --columns\xE2\x81\xA9) כותב את התא הראשון של כל שורה כשורת "
         "שם, וכל תא "
         "נוסף שמתחיל בספרה כשורת נתונים מתחתיה; תא נוסף של טקסט נכנס לשורת השם"},
        {{"summary", {{"contracts", "1"}, {"dataLines", "0"}, {"errors", "2"}, {"warnings", "1"}}},
         "1 contract, 0 data lines, 2 errors, 1 warning",
         "חוזה אחד, 0 שורות נתונים, 2 שגיאות, אזהרה אחת"},
        {{"unlisted", {{"count", "5"}, {"kind", "trailing space"}}},
         "5 more findings of this kind not listed: trailing space",
         "עוד 5 ממצאים מסוג זה לא פורטו: רווחים בסוף שורה"},
        {{"repair/removed", {{"count", "1"}, {"named", "U+202B"}}},
         "1 x U+202B right-to-left embedding removed",
         "U+202B הטבעה מימין לשמאל: נמחק (פעם אחת)"},
        {{"not-in-table", {{"character", "U+20AC"}}},
         "\xE2\x82\xAC U+20AC euro sign is not in the table: contract-encoder writes code 255 in "
         "its place; write it another way or remove it (--fix leaves it)",
         "\xE2\x82\xAC U+20AC סימן האירו אינו בטבלה: contract-encoder כותב במקומו את הקוד 255; "
         "כתבו אותו אחרת או מחקו "
         "אותו (התיקון משאיר אותו)"},
        // A clause that is a form of its own, filled in with the text's parameters.
        {{"lone-cr/left", {{"left", "contracts"}, {"contracts", "65536"}, {"most", "65535"}}},
         "a carriage return alone: editors show a line break here, but contract-encoder drops "
         "it and joins this line and the next; --fix leaves it: with the line breaks it would "
         "put in, the list would have 65536 contracts, and at most 65535 fit",
         "תו חזרת גררה (CR) לבדו: עורכים מציגים כאן מעבר שורה, אבל contract-encoder משמיט אותו "
         "ומחבר את השורה הזו לבאה אחריה; התיקון משאיר אותו: עם מעברי השורה שהיה מוסיף, היו "
         "ברשימה 65536 חוזים, ויכולים להיות בה לכל היותר 65535"},
        {{"unwritten/empty-list", {{"out", "-"}}},
         "nothing written to standard output: the list is empty",
         "לא נכתב דבר אל הפלט הרגיל: הרשימה ריקה"},
        {{"old-office-file", {{"detail", "an Excel 97-2003 workbook (.xls)"}}},
         "an Excel 97-2003 workbook (.xls), a format contract-check does not read: open it in "
         "Excel and save it as an Excel workbook (.xlsx), or as Unicode text",
         "חוברת עבודה של Excel 97-2003 (.xls), פורמט ש-contract-check אינו קורא: פתחו אותו "
         "ב-Excel ושמרו אותו כחוברת עבודה של Excel (.xlsx), או כטקסט Unicode"},
        {{"visual-order-line/abbreviation", {{"word", "מ\"עב"}, {"reversed", "בע\"מ"}}},
         "the line seems in visual order, reversed, as a copy from a PDF leaves it: \"מ\"עב\" "
         "reads "
         "as בע\"מ reversed (a guess from the letters); contract-encoder keeps the letters in this "
         "order: write the line in logical order; --fix leaves it",
         "נראה שהשורה שמורה בסדר חזותי, הפוכה, כמו שהעתקה מקובץ PDF משאירה אותה: \"מ\"עב\" הוא "
         "בע\"מ בכתיבה הפוכה (ניחוש לפי האותיות); contract-encoder שומר את האותיות בסדר הזה: כתבו "
         "את השורה בסדר לוגי; התיקון משאיר אותה"},
        {{"repair/list-numbering", {{"count", "3"}}},
         "3 x the number of a numbered list in Word removed",
         "המספור של רשימה ממוספרת ב-Word נמחק מ-3 שורות"},
        {{"repair/written-sheet", {{"sheet", "חוזים"}, {"format", "an Excel workbook"}}},
         "written from the sheet חוזים of an Excel workbook to UCS-2 big-endian with the mark FE "
         "FF",
         "נכתבה מתוך הגיליון חוזים של חוברת עבודה של Excel ל-UCS-2 big-endian עם הסימן FE FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        // The same Text object gives both languages, so the parameters cannot differ between the
        // two comparisons.
        EXPECT_EQ(wordsOf(c.text, Language::english), c.english);
        EXPECT_EQ(wordsOf(c.text, Language::hebrew), c.hebrew);
    }
}

}  // namespace
}  // namespace ce
