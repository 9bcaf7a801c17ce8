// Cutting the coded text into lines with a chosen finder of line breaks, so that each finder
// can be checked against the plain one.
#pragma once

#include "common/records.h"
#include "decoding/line_breaks.h"

namespace ce {

// ContractEncoder::splitLines with the line breaks found by find.
Status splitLinesWith(BreakFinder find, CodeString& codes, LineSequence& lines);

}  // namespace ce
