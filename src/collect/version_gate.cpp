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
  WindowOperations& window = state.Window;
  state.RemoteVersionText =
      HttpRequest(VersionTextAddress(), {.engine = state.Engine,
                                         .stop = &state.Context.stop,
                                         .events = EventsOf(window),
                                         .bodyCap = state.Context.transfers.bodyCap});
  state.LocalVersionText = kLocalVersion;

  if (state.RemoteVersionText.empty()) {
    window.ShowMessage("网络似乎有问题！"_gbk, 0, {});
    return false;
  }
  // Strictly greater: an equal number, or an answer that is no number at all
  // (an error page), lets the run go on.
  if (ToInteger(state.RemoteVersionText) > ToInteger(state.LocalVersionText)) {
    const Text release = ReleasePageAddress();
    window.ShowMessage(ConcatText("有新版本了，建议更新\r\n"_gbk, release), 0, {});
    window.OpenUrl(release);
    return false;
  }
  return true;
}

}  // namespace tessaly
