#pragma once

namespace quorvel {

// How long every database of the program waits for another program's lock before it reports the
// file as locked: long enough to ride out a brief write, short enough not to hang a window or a run.
inline constexpr int sqliteBusyTimeoutMs = 1000;

} // namespace quorvel
