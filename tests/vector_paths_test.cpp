#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "decoding/decode_units.h"
#include "decoding/line_breaks.h"

namespace ce {
namespace {

// Sets CE_FORCE_SCALAR to value, or clears it for nullptr, until the end of the scope; then
// puts back what the test run had, as the sanitizer stage runs every test with it set.
class ForceScalar {
  public:
    explicit ForceScalar(const char* value) {
        if (const char* had = std::getenv(name)) {
            before_ = had;
        }
        put(value);
    }
    ~ForceScalar() { put(before_ ? before_->c_str() : nullptr); }
    ForceScalar(const ForceScalar&) = delete;
    ForceScalar& operator=(const ForceScalar&) = delete;

  private:
    static void put(const char* value) {
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    static constexpr const char* name = "CE_FORCE_SCALAR";
    std::optional<std::string> before_;
};

// On a processor with no vector decoder or finder, the run without the variable takes the
// plain ones too, and only the forced cases can tell a choice that ignores the variable.
TEST(VectorPaths, ThePlainOnesAreChosenWhenForcedWhateverTheValueElseTheFastest) {
    const std::vector<VectorDecoder> decoders = vectorDecoders();
    const std::vector<VectorBreakFinder> finders = vectorBreakFinders();
    const std::string fastestDecoder = decoders.empty() ? "plain" : decoders.front().name;
    const std::string fastestFinder = finders.empty() ? "plain" : finders.front().name;
    struct Case {
        const char* value;
        std::string decoder;
        std::string finder;
    };
    const Case cases[] = {
        {nullptr, fastestDecoder, fastestFinder},
        {"1", "plain", "plain"},
        {"0", "plain", "plain"},
        {"", "plain", "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? "CE_FORCE_SCALAR=\"" + std::string(c.value) + "\""
                             : std::string("CE_FORCE_SCALAR unset"));
        const ForceScalar force(c.value);
        EXPECT_EQ(chooseDecoder().name, c.decoder);
        EXPECT_EQ(chooseBreakFinder().name, c.finder);
    }
}

}  // namespace
}  // namespace ce
