/*
 * Serves scripted TCP connections on a loopback port. An acceptor thread polls the listener and
 * starts one thread per accepted socket, which wraps the socket in a RawConnection and runs the
 * test's script on it. Every wait polls in short slices and checks the shared stopping flag, so
 * the destructor can end accepts, reads and sleeps quickly. Requests read through any connection
 * are recorded under a mutex.
 */
#include "support/raw_server.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "support/sockets.h"

namespace tessaly::testing {
namespace {

constexpr int kReadWaitMs = 5000;
constexpr int kSliceMs = 10;

// Content-Length of a header block, 0 when absent.
std::size_t ContentLength(const std::string& head) {
  std::string lower;
  lower.reserve(head.size());
  for (char c : head)
    lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  const auto at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  // 17 is the length of "\r\ncontent-length:", so strtoull starts at the value and skips leading
  // spaces; a non-numeric value reads as 0.
  return static_cast<std::size_t>(std::strtoull(head.c_str() + at + 17, nullptr, 10));
}

bool WaitReadable(NativeSocket socket, const std::atomic<bool>& stopping) {
  // Polls in 10 ms slices so that a stopping server is noticed within one slice, not after the
  // full five seconds.
  for (int waited = 0; waited < kReadWaitMs && !stopping; waited += kSliceMs) {
    pollfd waiting{socket, POLLIN, 0};
    if (PollSockets(&waiting, 1, kSliceMs) > 0) return true;
  }
  return false;
}

}  // namespace

RawConnection::~RawConnection() { Close(); }

std::string RawConnection::ReadRequest() {
  // Bytes left over from a pipelined earlier request come first; the moved-from string is cleared
  // because its state is unspecified.
  std::string data = std::move(pending_);
  pending_.clear();
  std::size_t needed = std::string::npos;
  char buffer[16384];
  while (socket_ != kNoSocket) {
    if (needed == std::string::npos) {
      const auto end = data.find("\r\n\r\n");
      // For example, headers whose blank line starts at index 96 with Content-Length 5 give needed
      // = 96 + 4 + 5 = 105 bytes.
      if (end != std::string::npos) needed = end + 4 + ContentLength(data.substr(0, end + 2));
    }
    if (needed != std::string::npos && data.size() >= needed) break;
    if (!WaitReadable(socket_, stopping_)) return {};
    const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
    if (got <= 0) return {};
    data.append(buffer, static_cast<std::size_t>(got));
  }
  if (needed == std::string::npos) return {};
  // Anything read past this request stays for the next ReadRequest on the same connection.
  pending_ = data.substr(needed);
  data.resize(needed);
  if (record_) record_(data);
  return data;
}

bool RawConnection::Write(std::string_view bytes) {
  // send may accept only part of the bytes, so it is repeated until none are left.
  while (!bytes.empty() && socket_ != kNoSocket) {
    const auto sent = ::send(socket_, bytes.data(), static_cast<int>(bytes.size()), kSendFlags);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return socket_ != kNoSocket;
}

bool RawConnection::Sleep(std::chrono::milliseconds duration) {
  const auto until = std::chrono::steady_clock::now() + duration;
  while (!stopping_ && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
  }
  return !stopping_;
}

// A second call, such as the destructor's after a script has closed the connection, does nothing.
void RawConnection::Close() {
  if (socket_ == kNoSocket) return;
  ::shutdown(socket_, kShutdownBoth);
  CloseSocket(socket_);
  socket_ = kNoSocket;
}

namespace {

// A TCP socket bound to a free port of 127.0.0.1, listening when asked to.
NativeSocket BindLoopback(bool listening, int& port) {
  if (!StartSockets()) throw std::runtime_error("raw server: no sockets");
  const NativeSocket socket = ::socket(AF_INET, SOCK_STREAM, 0);
  if (socket == kNoSocket) throw std::runtime_error("raw server: no socket");
  const int on = 1;
  if (listening) {
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, which getsockname then reads back.
  address.sin_port = 0;
  if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      (listening && ::listen(socket, 64) != 0)) {
    CloseSocket(socket);
    throw std::runtime_error("raw server: cannot bind");
  }
  socklen_t length = sizeof address;
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return socket;
}

}  // namespace

RefusingPort::RefusingPort() : socket_(BindLoopback(false, port_)) {}

RefusingPort::~RefusingPort() { CloseSocket(socket_); }

RawServer::RawServer(Script script)
    : script_(std::move(script)), listener_(BindLoopback(true, port_)) {
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

RawServer::~RawServer() {
  // The flag is set first so that the accept loop and every script's reads and sleeps end. The
  // acceptor is joined before workers_ because it is the only thread that appends to that vector.
  stopping_ = true;
  if (acceptor_.joinable()) acceptor_.join();
  for (auto& worker : workers_) worker.join();
  CloseSocket(listener_);
}

void RawServer::AcceptLoop() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (PollSockets(&waiting, 1, 20) <= 0) continue;
    const NativeSocket socket = ::accept(listener_, nullptr, nullptr);
    if (socket == kNoSocket) continue;
    ++connections_;
    workers_.emplace_back([this, socket] {
      RawConnection connection(socket, stopping_,
                               [this](const std::string& request) { Record(request); });
      script_(connection);
    });
  }
}

void RawServer::Record(const std::string& request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(request);
}

std::vector<std::string> RawServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

}  // namespace tessaly::testing
