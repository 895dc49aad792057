/*
 * The libcurl callbacks that fill a TransferState during a transfer. The header callback rebuilds
 * the block for the latest response and restarts it at each new status line. The body callback
 * stores or streams bytes up to the cap. The progress callback enforces the stop signal and the
 * idle limit. The pre-request callback refuses private addresses and starts the idle timer.
 * InstallTransferCallbacks passes &state to all four, so the state must outlive the perform.
 * ResetForNextPerform clears the per-perform fields between hops and keeps the configuration.
 */
#include "http/curl_transfer.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "http/private_address.h"

namespace tessaly {
namespace {

bool IsInterimStatus(const std::string& headerBlock) {
  // "HTTP/1.1 100 Continue": the code follows the first blank.
  const auto blank = headerBlock.find(' ');
  // For "HTTP/1.1 100 Continue" the blank is at 8 and byte 9 is '1', so the response is interim.
  return blank != std::string::npos && blank + 1 < headerBlock.size() &&
         headerBlock[blank + 1] == '1';
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& state = *static_cast<TransferState*>(user);
  const std::size_t length = size * count;
  state.lastActivity = std::chrono::steady_clock::now();
  std::string_view line(data, length);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);

  // A line starting with "HTTP/" counts as a new status line only before any block or after the
  // previous block ended; inside a block it is kept as an ordinary header line.
  const bool startsResponse =
      line.starts_with("HTTP/") && (state.headerBlock.empty() || state.headersEnded);
  if (startsResponse) {
    state.headerBlock.assign(line);
    state.headerBlock += "\r\n";
    state.headersEnded = false;
    state.finalHeaders = false;
    // Dropping the body here keeps an earlier response's body, such as a redirect page, from
    // mixing with the next response.
    state.body.clear();
    state.bodyBytes = 0;
  } else if (state.headersEnded || state.headerBlock.empty()) {
    // Trailers after a chunked body, or stray bytes before any status line.
  } else if (line.empty()) {
    state.headerBlock += "\r\n";
    state.headersEnded = true;
    state.finalHeaders = !IsInterimStatus(state.headerBlock);
  } else {
    state.headerBlock.append(line);
    state.headerBlock += "\r\n";
  }
  // Returning the full length tells libcurl that every byte was taken; any other value ends the
  // transfer.
  return length;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& state = *static_cast<TransferState*>(user);
  const std::size_t length = size * count;
  state.lastActivity = std::chrono::steady_clock::now();
  const auto held = static_cast<std::size_t>(state.bodyBytes);
  // The min guards against unsigned wrap-around if more is held than the cap. With cap 100, 90
  // held and 30 arriving, room is 10, so 10 are taken, bodyBytes reaches 100, and the call returns
  // 0 with kCap.
  const std::size_t room = state.bodyCap - std::min(state.bodyCap, held);
  const std::size_t taken = std::min(room, length);
  state.bodyBytes += static_cast<curl_off_t>(taken);
  if (state.bodySink) {
    // The sink sees only the taken bytes and the status of the current block; its refusal ends the
    // transfer with abort left at kNone.
    if (!state.bodySink(ResponseStatus(state), data, taken)) return 0;
  } else {
    state.body.insert(state.body.end(), data, data + taken);
  }
  // Past the cap libcurl ends the transfer with a write error.
  if (taken < length) {
    state.abort = TransferState::Abort::kCap;
    return 0;
  }
  return length;
}

int OnProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
  auto& state = *static_cast<TransferState*>(user);
  const auto now = std::chrono::steady_clock::now();
  // Activity means any change in the byte counts, so the idle time is measured from the last
  // change rather than from the last callback.
  if (downloaded != state.seenDown || uploaded != state.seenUp) {
    state.seenDown = downloaded;
    state.seenUp = uploaded;
    state.lastActivity = now;
  }
  if (state.stop != nullptr && state.stop->Requested()) {
    state.abort = TransferState::Abort::kStop;
    // A nonzero return makes libcurl abort the transfer from the callback.
    return 1;
  }
  // The timer applies only once connected; before that, the idle limit does not end the transfer.
  if (state.connected && now - state.lastActivity > state.idleLimit) {
    state.abort = TransferState::Abort::kIdle;
    return 1;
  }
  return 0;
}

int OnConnected(void* user, char* primaryAddress, char*, int, int) {
  auto& state = *static_cast<TransferState*>(user);
  if (state.refusePrivateAddresses &&
      (primaryAddress == nullptr || IsPrivateAddress(primaryAddress))) {
    state.refusedPrivateAddress = true;
    return CURL_PREREQFUNC_ABORT;
  }
  state.connected = true;
  state.lastActivity = std::chrono::steady_clock::now();
  return CURL_PREREQFUNC_OK;
}

}  // namespace

long ResponseStatus(const TransferState& state) {
  // "HTTP/1.1 200 OK": the code follows the first blank.
  const auto blank = state.headerBlock.find(' ');
  if (blank == std::string::npos) return 0;
  long code = 0;
  // The code is at most three digits after the first blank, so "HTTP/1.1 200 OK" gives 200, and a
  // non-digit there gives 0.
  for (std::size_t i = blank + 1; i < state.headerBlock.size() && i < blank + 4; ++i) {
    const char c = state.headerBlock[i];
    if (c < '0' || c > '9') return 0;
    code = code * 10 + (c - '0');
  }
  return code;
}

TransferState::TransferState(std::chrono::milliseconds idle, std::size_t cap,
                             const StopSignal* stopSignal)
    : idleLimit(idle),
      bodyCap(cap),
      stop(stopSignal),
      lastActivity(std::chrono::steady_clock::now()) {}

bool InstallTransferCallbacks(CURL* easy, TransferState& state) {
  // Typed locals make sure the variadic setopt receives function pointers of exactly libcurl's
  // callback types.
  curl_write_callback header = &OnHeader;
  curl_write_callback body = &OnBody;
  curl_xferinfo_callback progress = &OnProgress;
  curl_prereq_callback connected = &OnConnected;
  return curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, header) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_HEADERDATA, &state) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, body) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, progress) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &state) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, connected) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_PREREQDATA, &state) == CURLE_OK;
}

void ResetForNextPerform(TransferState& state) {
  state.headerBlock.clear();
  state.headersEnded = false;
  state.finalHeaders = false;
  state.body.clear();
  state.bodyBytes = 0;
  state.abort = TransferState::Abort::kNone;
  state.connected = false;
  state.seenDown = 0;
  state.seenUp = 0;
  state.lastActivity = std::chrono::steady_clock::now();
}

std::string HeaderValue(const std::string& block, std::string_view name) {
  // The search starts after the first CRLF, so the status line is never taken for a header.
  std::size_t from = block.find("\r\n");
  while (from != std::string::npos && from + 2 < block.size()) {
    const std::size_t start = from + 2;
    const std::size_t end = block.find("\r\n", start);
    const std::string line =
        block.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::size_t colon = line.find(':');
    // The colon must sit exactly at the name's length, so "Content-Type-X:" or "Name :" do not
    // match "Content-Type" or "Name"; "Location:  /a " yields "/a". Only the first matching line
    // counts.
    if (colon == name.size()) {
      bool same = true;
      for (std::size_t i = 0; i < colon && same; ++i) {
        same = std::tolower(static_cast<unsigned char>(line[i])) ==
               std::tolower(static_cast<unsigned char>(name[i]));
      }
      if (same) {
        const std::size_t first = line.find_first_not_of(" \t", colon + 1);
        if (first == std::string::npos) return {};
        return line.substr(first, line.find_last_not_of(" \t") + 1 - first);
      }
    }
    from = end;
  }
  return {};
}

bool ApplyConnectionSeams(CURL* easy, const ConnectionSeams& seams, CurlList& connectTo) {
  for (const auto& entry : seams.connectTo) {
    // The entries go into the caller's list because libcurl keeps pointing at it during the
    // transfer.
    if (!connectTo.Append(entry)) return false;
  }
  // CONNECT_TO is set only when some entry exists.
  if (!connectTo.Empty() &&
      curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo.Get()) != CURLE_OK) {
    return false;
  }
  if (!seams.caFile.empty() &&
      curl_easy_setopt(easy, CURLOPT_CAINFO, seams.caFile.c_str()) != CURLE_OK) {
    return false;
  }
#ifdef _WIN32
  // Schannel asks the certificate's authority whether it was revoked; a test
  // authority has no such service, and a test machine no way out to one. Only for
  // an authority given through the seam: the real marketplace is always checked.
  if (!seams.caFile.empty() &&
      curl_easy_setopt(easy, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NO_REVOKE)) !=
          CURLE_OK) {
    return false;
  }
#endif
  return true;
}

}  // namespace tessaly
