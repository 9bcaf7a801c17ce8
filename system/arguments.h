// The command line of a tool.
#pragma once

#include <string>
#include <vector>

namespace ce {

// The command line, one string per argument: on Windows read from the system's UTF-16
// command line, not from the narrow copy that has lost what the code page lacks.
class Arguments {
  public:
    Arguments(int argc, char* argv[]);
    int count() const { return static_cast<int>(pointers_.size()); }
    const char* const* values() const { return pointers_.data(); }

  private:
    std::vector<std::string> values_;
    std::vector<const char*> pointers_;
};

}  // namespace ce
