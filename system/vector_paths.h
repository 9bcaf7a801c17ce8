// Whether a run may take the vector paths that its processor has.
#pragma once

namespace ce {

// False when the environment variable CE_FORCE_SCALAR is set, whatever its value: the whole
// run then takes the plain paths that the vector ones are checked against. Read at each call;
// the hot loops ask once, when they choose their implementation.
bool vectorPathsAllowed();

}  // namespace ce
