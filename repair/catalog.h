// contract-check's words, in English and in Hebrew: every finding, note, summary and repair
// line is a form of the catalog, named by its rule (with a variant after a slash where one
// rule says more than one thing), and the parameters that fill it in. A report keeps the
// form and its parameters; the words come at the end, in the language asked for.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "repair/look_alikes.h"

namespace ce {

enum class Language { english, hebrew };

// "en" or "he"; nothing for another name.
std::optional<Language> languageNamed(std::string_view name);

struct Parameter {
    std::string_view name;
    std::string value;

    bool operator==(const Parameter&) const = default;
};

// What is said: a form of the catalog and its parameters.
struct Text {
    std::string_view form;
    std::vector<Parameter> parameters;

    bool operator==(const Text&) const = default;
};

// A form: {name} takes the parameter called name; {name:one|other} takes one when the
// parameter is 1, else other with # for its value. A parameter called character, or named,
// holds a code point ("U+2013"): it is described in the language, with the character itself
// for character and without for named; replacement is what --fix writes for the character.
// Any other parameter whose value is the name of a form "parameter.value" takes that form's
// words, filled in with the same parameters, so that a word such as an encoding's name, or a
// clause that varies, is in the language too.
struct Form {
    std::string_view name;
    std::string_view english;
    std::string_view hebrew;
};

std::span<const Form> catalog();

// text in language.
std::string wordsOf(const Text& text, Language language);

// "– U+2013 en dash" in English, "– U+2013 קו מפריד קצר" in Hebrew: c itself when it shows
// on its own (with withCharacter), its code point and its name in the language.
std::string describeCharacter(char32_t c, Language language = Language::english,
                              bool withCharacter = true);

// What --fix writes for the character of row: "- (U+002D)", "a space (U+0020)".
std::string replacementName(const LookAlike& row, Language language = Language::english);

}  // namespace ce
