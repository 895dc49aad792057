// What a run's pictures cost over HTTPS when they are fetched one at a time, against
// the curl command-line program: 200 images of 200 KB from a loopback server that
// presents the real image host's name. Ours go through the transfer engine as every
// picture of a run does (one job, no retries, all of them asked for up front), each
// streamed into a temporary file and put in its place; curl fetches the same list
// one after another in one process, into files too. The ratio is ours over curl's.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/stop_signal.h"
#include "http/transfer_engine.h"
#include "support/fixture_server.h"

namespace {

constexpr int kImages = 200;
constexpr std::size_t kImageSize = 200 * 1024;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string ImageUrl(int index) {
  return "https://img.alicdn.com/bench/" + std::to_string(index) + ".jpg";
}

std::string ImageFile(const std::filesystem::path& folder, int index) {
  return (folder / (std::to_string(index) + ".jpg")).string();
}

// Fetches `first` to `last` (inclusive) through `engine` into `folder`, in that
// order; the bytes put in place, or -1 when a picture did not arrive whole.
long long FetchPictures(tessaly::TransferEngine& engine, const std::filesystem::path& folder,
                        int first, int last) {
  std::vector<tessaly::TransferEngine::Ticket> tickets;
  for (int i = first; i <= last; ++i) {
    tickets.push_back(engine.SubmitPicture(ImageUrl(i), ImageFile(folder, i)));
  }
  long long placed = 0;
  for (const auto ticket : tickets) {
    tessaly::PictureDownload download = engine.WaitForPicture(ticket, {});
    if (download.httpStatus != 200 || !download.complete || !download.file ||
        !download.file->Commit()) {
      return -1;
    }
    placed += download.bytes;
  }
  return placed;
}

}  // namespace

int main() {
  using tessaly::testing::FixtureServer;
  FixtureServer server;

  std::string image(kImageSize, '\0');
  std::mt19937 random(7);
  for (char& byte : image) byte = static_cast<char>(random());
  for (int i = 0; i < kImages; ++i) {
    server.Handle("img.alicdn.com", "/bench/" + std::to_string(i) + ".jpg",
                  [&image](const httplib::Request&, httplib::Response& response) {
                    response.set_content(image, "image/jpeg");
                  });
  }

  const auto work =
      std::filesystem::temp_directory_path() / ("download_bench_" + std::to_string(::getpid()));
  const auto ours = work / "engine";
  const auto theirs = work / "curl";
  std::filesystem::create_directories(ours);
  std::filesystem::create_directories(theirs);

  double engineSeconds = 0;
  {
    const tessaly::StopSignal never;
    tessaly::TransferEngine engine(/*jobs=*/1, /*retries=*/0, never,
                                   tessaly::testing::LimitsFor(server));
    // One picture first, so that both runs start after the server's first handshake.
    const long long first = FetchPictures(engine, work, 0, 0);
    const auto start = Clock::now();
    const long long placed = FetchPictures(engine, ours, 0, kImages - 1);
    engineSeconds = SecondsSince(start);
    if (first < 0 || placed != static_cast<long long>(kImages * kImageSize)) {
      std::fprintf(stderr, "The transfer engine put %lld bytes in place, expected %zu\n", placed,
                   kImages * kImageSize);
      std::filesystem::remove_all(work);
      return 1;
    }
  }

  const auto config = work / "curl.cfg";
  {
    std::ofstream out(config);
    const std::string connectTo = server.ConnectToValue();
    out << "silent\nfail\n";
    out << "connect-to = \"" << connectTo.substr(connectTo.find(',') + 1) << "\"\n";
    out << "cacert = \"" << tessaly::testing::TestCaFile() << "\"\n";
    for (int i = 0; i < kImages; ++i) {
      out << "url = \"" << ImageUrl(i) << "\"\noutput = \"" << ImageFile(theirs, i) << "\"\n";
    }
  }
  const std::string command = "curl -K '" + config.string() + "'";
  const auto start = Clock::now();
  const int status = std::system(command.c_str());
  const double curlSeconds = SecondsSince(start);
  std::filesystem::remove_all(work);
  if (status != 0) {
    std::fprintf(stderr, "curl failed with status %d\n", status);
    return 1;
  }

  std::printf("download_bench: %d x %zu KB over HTTPS, one at a time, into files\n", kImages,
              kImageSize / 1024);
  std::printf("  TransferEngine  %.3f s\n", engineSeconds);
  std::printf("  curl CLI        %.3f s\n", curlSeconds);
  std::printf("  ratio           %.2f (target <= 1.20)\n", engineSeconds / curlSeconds);
  return 0;
}
