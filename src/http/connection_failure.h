#pragma once

#include "http/retry_policy.h"

// Whether a try heard from a server at all, and whether it failed before it could.
// A run that has heard from no server when its connections fail is better told at
// once that the network is down than worked through link by link.
namespace tessaly {

// A server answered: a response's header block arrived, on the last request of the
// chain or as a redirect before it, whatever its status and however its body ended.
bool ServerAnswered(const TryOutcome& outcome);

// The try failed at the connection, before any server answered: the host name did
// not resolve, the connection was refused or timed out, or the TLS handshake failed
// or timed out. Not at the connection: any answer (an HTTP error status, a body cut
// off), a connection that stood and then broke or went silent, a certificate that
// does not verify (a server did answer, with a certificate this program does not
// trust), and a try ended from this side (a stop).
bool FailedAtConnection(const TryOutcome& outcome);

// The try's time ran out without one byte of an answer: no connection within it, or
// a server that took the request and then said nothing at all.
bool HeardNothing(const TryOutcome& outcome);

}  // namespace tessaly
