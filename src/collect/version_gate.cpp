#include "base/gbk.h"
#include "collect/addresses.h"
#include "collect/steps.h"
#include "config/version.h"
#include "http/http_request.h"
#include "text/text_primitives.h"

namespace tessaly {

namespace {
// The version of this build that the gate compares; the windows show the whole of it.
const Text kLocalVersion = version::kMajor;
}  // namespace

bool VersionGate(RunState& state) {
  // A build without a web host of its own has nobody to ask; a request to a host
  // that does not exist would end every run with the network message.
  if (!HasUpdateChannel()) return true;
  const Text remote = HttpRequest(VersionTextAddress(), {.engine = state.Pictures.engine,
                                                         .stop = &state.Context.stop,
                                                         .events = state.Pump,
                                                         .bodyCap = state.Context.transfers.bodyCap,
                                                         .seams = state.Context.transfers.seams})
                          .text;
  if (remote.empty()) {
    state.Events.GateStopped(GateStop::kNoAnswer, {});
    return false;
  }
  // Strictly greater: an equal number, or an answer that is no number at all
  // (an error page), lets the run go on.
  if (ToInteger(remote) > ToInteger(kLocalVersion)) {
    state.Events.GateStopped(GateStop::kNewVersion, ReleasePageAddress());
    return false;
  }
  return true;
}

}  // namespace tessaly
