// The encoder's messages, exactly as it prints them, each without its line end. contract-check
// quotes the failures from here, so that what it predicts is what the encoder says.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ce::message {

inline constexpr std::string_view prompt = " Enter file name: ";

// More than one word was typed at the prompt without quotes, or text after the closing quote.
inline constexpr std::string_view onlyFirstWord =
    " Only the first word was taken as the file name; put a path with spaces in quotes.";

inline std::string encoding(std::string_view path) {
    return " Encoding " + std::string(path) + "...";
}

inline std::string outFileName(std::string_view path) {
    return " Out file name : " + std::string(path);
}

inline constexpr std::string_view done = " Done.";
inline constexpr std::string_view failed = " Encoding failed";

// A character outside the table, by its decimal value; the run goes on.
inline std::string unexpectedChar(char16_t c) {
    return "Unexpected wchar: " + std::to_string(static_cast<unsigned>(c));
}

inline std::string couldNotOpen(std::string_view path) {
    return " Could not open file " + std::string(path);
}

inline std::string notUcs2(std::string_view path) {
    std::string text(" ");  // built in steps: g++ 12 warns on " " + std::string falsely
    text += path;
    return text + " is not it UC2-BE-BOM format";
}

// An odd length, or a read that failed.
inline std::string readError(std::string_view path) {
    return " Error while reading " + std::string(path);
}

inline std::string listTooLong(std::uint64_t characters, std::uint64_t most) {
    return " List too long: " + std::to_string(characters) + " characters, at most " +
           std::to_string(most) + " fit";
}

inline constexpr std::string_view notBeginningWithName =
    " Contract rawData is not beginning with name";

inline std::string tooManyContracts(std::uint64_t count, std::uint64_t most) {
    return " Too many contracts: " + std::to_string(count) + ", at most " + std::to_string(most) +
           " fit";
}

inline std::string fileTooLarge(std::uint64_t size, std::uint64_t most) {
    return " Contracts file too large: " + std::to_string(size) + " bytes, at most " +
           std::to_string(most) + " fit";
}

inline std::string couldNotWrite(std::string_view path, std::string_view reason) {
    return " Could not write file " + std::string(path) + ": " + std::string(reason);
}

inline std::string notEnoughMemory(std::string_view path) {
    return " Not enough memory to encode " + std::string(path);
}

}  // namespace ce::message
