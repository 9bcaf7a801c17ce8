// Seeing what a stage prints on standard output.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace ce::test {

// Collects everything written to std::cout while it lives.
class CapturedOutput {
  public:
    CapturedOutput() : saved_(std::cout.rdbuf(text_.rdbuf())) {}
    ~CapturedOutput() { std::cout.rdbuf(saved_); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    std::string text() const { return text_.str(); }

  private:
    std::ostringstream text_;
    std::streambuf* saved_;
};

}  // namespace ce::test
