// Pieces of a stream made a step ahead of the caller: while the caller works on one piece, the
// next is made on a thread of its own. Where the build has no threads (the browser page's),
// each piece is made when it is asked for.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ce {

class ReadAhead {
  public:
    // Makes the next piece into piece, which comes empty with the room of a piece used
    // before; false when it is the last. It runs on the thread of the stage, and is never
    // called again after it returns false.
    using Make = std::function<bool(std::string& piece)>;

    explicit ReadAhead(Make make);
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    // Waits for the piece being made, and makes no more.
    ~ReadAhead();

    // The next piece, put in piece, whose room the stage takes back to make a piece in; false
    // when it is the last, and after the last, with piece then empty. What make threw is
    // thrown here, in its place, and ends the pieces.
    bool next(std::string& piece);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace ce
