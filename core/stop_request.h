#pragma once

namespace zk {

// A request that the program end as soon as it can, made from a signal handler (the calls are
// async-signal-safe). Long loading work gives up at its next step once the request stands:
// reading an archive entry, decoding a picture, creating the resources of a resource file.
// What it gives up is no failure of the data: the program is ending.
void RequestStop() noexcept;
bool StopRequested() noexcept;
// Withdraws the request (a new run in the same process begins).
void ClearStopRequest() noexcept;

}  // namespace zk
