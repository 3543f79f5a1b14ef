#pragma once
// The one temporary file a write of this process has open beside its target, so that a
// signal that ends the process (SIGINT, SIGTERM, SIGHUP) can take it away first. A write
// over a file where it is holds those signals back instead: its temporary may hold the
// only whole copy of the old content.
namespace platform {

// Names the temporary (a host path) until clearPendingTemporary; one at a time.
void setPendingTemporary(const char* hostPath);
void clearPendingTemporary();
// Async-signal-safe: removes the named temporary, if any.
void removePendingTemporary();
// For a process without a front end of its own (the command-line tool): SIGINT, SIGTERM
// and SIGHUP remove the temporary, then end the process as they would have.
void removeTemporaryOnEndingSignals();

}  // namespace platform
