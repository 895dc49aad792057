#include "support/fixture_server.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <list>
#include <stdexcept>

#include "collect/run_context.h"
#include "http/connection_pool.h"

namespace tessaly::testing {
namespace {

// "host:port", "[::1]:port" or "host" → the host alone.
std::string HostWithoutPort(const std::string& hostHeader) {
  const auto colon = hostHeader.rfind(':');
  const auto bracket = hostHeader.rfind(']');
  if (colon == std::string::npos) return hostHeader;
  if (bracket != std::string::npos && bracket > colon) return hostHeader;
  return hostHeader.substr(0, colon);
}

void WaitUntilRunning(const httplib::Server& server) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!server.is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A thread for every connection while it lasts. The library's own pool has a fixed
// number of threads, each held by one kept-alive connection for its whole life; a
// client with more connections open than that (several at once to each of several
// hosts) would see the extra ones wait unanswered until others closed or idled out.
class ThreadPerConnection : public httplib::TaskQueue {
 public:
  ~ThreadPerConnection() override { shutdown(); }

  void enqueue(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    // Finished threads are joined as new ones come, so a long run does not hold
    // the stacks of every connection it ever had.
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (it->done->load()) {
        it->thread.join();
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back({std::thread([task = std::move(task), done] {
                          task();
                          done->store(true);
                        }),
                        done});
  }

  void shutdown() override {
    std::list<Worker> workers;
    {
      std::lock_guard lock(mutex_);
      workers.swap(workers_);
    }
    for (Worker& worker : workers) worker.thread.join();
  }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::mutex mutex_;
  std::list<Worker> workers_;
};

}  // namespace

FixtureServer::FixtureServer()
    : http_(std::make_unique<httplib::Server>()),
      https_(std::make_unique<httplib::SSLServer>(
          (TestCaFile()).c_str(),
          (std::string(TESSALY_TEST_CERT_DIR) + "/server-key.pem").c_str())) {
  if (!https_->is_valid()) throw std::runtime_error("fixture certificate not loadable");
  Configure(*http_, "http");
  Configure(*https_, "https");
  httpPort_ = http_->bind_to_any_port("127.0.0.1");
  httpsPort_ = https_->bind_to_any_port("127.0.0.1");
  if (httpPort_ <= 0 || httpsPort_ <= 0) throw std::runtime_error("fixture ports not bound");
  httpThread_ = std::thread([this] { http_->listen_after_bind(); });
  httpsThread_ = std::thread([this] { https_->listen_after_bind(); });
  WaitUntilRunning(*http_);
  WaitUntilRunning(*https_);
}

FixtureServer::~FixtureServer() {
  // The client keeps connections open for reuse; a listener waits for those to go
  // idle out before it stops, unless the client lets them go first.
  ReleaseIdleConnections();
  http_->stop();
  https_->stop();
  if (httpThread_.joinable()) httpThread_.join();
  if (httpsThread_.joinable()) httpsThread_.join();
}

void FixtureServer::Configure(httplib::Server& server, const std::string& scheme) {
  // Clients here keep their connections for many requests; the library's default
  // of five per connection would hide the client's own reuse behaviour.
  server.set_keep_alive_max_count(100000);
  server.set_keep_alive_timeout(2);
  // Headers and body leave in separate writes; without this each response waits
  // for the peer's delayed acknowledgement (about 40 ms), which would dominate runs.
  server.set_tcp_nodelay(true);
  server.new_task_queue = [] { return new ThreadPerConnection; };
  const auto serve = [this, scheme](const httplib::Request& request, httplib::Response& response) {
    Serve(scheme, request, response);
  };
  server.Get(".*", serve);
  server.Post(".*", serve);
  server.Put(".*", serve);
  server.Patch(".*", serve);
  server.Delete(".*", serve);
  server.Options(".*", serve);
  // The library routes no other methods; these two arrive without a body.
  server.set_pre_routing_handler(
      [this, scheme](const httplib::Request& request, httplib::Response& response) {
        if (request.method != "TRACE" && request.method != "CONNECT") {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        Serve(scheme, request, response);
        return httplib::Server::HandlerResponse::Handled;
      });
}

void FixtureServer::Serve(const std::string& scheme, const httplib::Request& request,
                          httplib::Response& response) {
  RecordedRequest recorded{scheme,          HostWithoutPort(request.get_header_value("Host")),
                           request.method,  request.target,
                           request.headers, request.body};
  Handler handler;
  std::chrono::milliseconds delay{0};
  {
    std::lock_guard lock(mutex_);
    const auto found = handlers_.find({recorded.host, request.path});
    if (found != handlers_.end()) handler = found->second;
    requests_.push_back(std::move(recorded));
    delay = delay_;
  }
  if (delay.count() > 0) std::this_thread::sleep_for(delay);
  if (!handler) {
    response.status = 404;
    response.set_content("not found", "text/plain");
    return;
  }
  handler(request, response);
}

void FixtureServer::Handle(const std::string& host, const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[{host, path}] = std::move(handler);
}

void FixtureServer::Redirect(const std::string& host, const std::string& path, int status,
                             const std::string& location) {
  Handle(host, path, [status, location](const httplib::Request&, httplib::Response& response) {
    response.status = status;
    response.set_header("Location", location);
  });
}

void FixtureServer::SetDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  delay_ = delay;
}

std::vector<RecordedRequest> FixtureServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void FixtureServer::ClearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

std::string FixtureServer::ConnectToValue() const {
  return ":80:127.0.0.1:" + std::to_string(httpPort_) +
         ",:443:127.0.0.1:" + std::to_string(httpsPort_);
}

#ifdef _WIN32
// The C runtime reads an empty value as "remove"; the core takes an empty seam
// as no seam, so nothing is lost.
void SetEnvironment(const char* name, const std::string& value) {
  ::_putenv_s(name, value.c_str());
}
void UnsetEnvironment(const char* name) { ::_putenv_s(name, ""); }
#else
void SetEnvironment(const char* name, const std::string& value) {
  ::setenv(name, value.c_str(), 1);
}
void UnsetEnvironment(const char* name) { ::unsetenv(name); }
#endif

namespace {
// The programs a test starts (the collectors, the app) wait milliseconds, not
// seconds, between the tries of a request, unless the caller chose a unit.
[[maybe_unused]] const bool kShortRetryWaits = [] {
  if (std::getenv("TESSALY_RETRY_UNIT_MS") == nullptr) {
    SetEnvironment("TESSALY_RETRY_UNIT_MS", std::to_string(kTestRetryUnitMs));
  }
  return true;
}();
// The texts they word are the English ones, whatever the machine's language; a test
// of the Chinese ones asks for them. (The test programs themselves word English
// unless a test says otherwise: ScopedLanguage.)
[[maybe_unused]] const bool kEnglishTexts = [] {
  if (std::getenv("TESSALY_LANGUAGE") == nullptr) SetEnvironment("TESSALY_LANGUAGE", "en");
  return true;
}();
}  // namespace

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
  if (const char* previous = std::getenv(name)) saved_ = previous;
  if (value) {
    SetEnvironment(name, *value);
  } else {
    UnsetEnvironment(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (saved_) {
    SetEnvironment(name_, *saved_);
  } else {
    UnsetEnvironment(name_);
  }
}

ConnectionSeams SeamsFor(const FixtureServer& server) {
  return {ConnectToEntries(server.ConnectToValue()), TestCaFile()};
}

TransferLimits LimitsFor(const FixtureServer& server) {
  TransferLimits limits;
  limits.retryUnitMs = kTestRetryUnitMs;
  limits.seams = SeamsFor(server);
  return limits;
}

void UseServer(RunContext& context, const FixtureServer& server) {
  context.transfers.retryUnitMs = kTestRetryUnitMs;
  context.transfers.seams = SeamsFor(server);
}

ChildProgramSeams::ChildProgramSeams(const FixtureServer& server)
    : connectTo_("TESSALY_CONNECT_TO", server.ConnectToValue()),
      caFile_("TESSALY_CA_FILE", TestCaFile()) {}

std::string TestCaFile() { return std::string(TESSALY_TEST_CERT_DIR) + "/server.pem"; }

}  // namespace tessaly::testing
