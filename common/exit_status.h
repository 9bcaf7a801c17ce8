// The exit status of the three tools, one rule for all: also what the encoder's stages return
// and a run passes on.
#pragma once

namespace ce {

// The encoder wrote contracts.bin, contract-dump showed or wrote what the file holds,
// contract-check found nothing to report.
inline constexpr int exitSuccess = 0;
// The input is wrong (a list the encoder cannot encode, a file that breaks the layout of
// contracts.bin, a list with findings) or the run failed (memory ran out).
inline constexpr int exitFailure = 1;
// Wrong arguments, or a file that cannot be read or written.
inline constexpr int exitTrouble = 2;

}  // namespace ce
