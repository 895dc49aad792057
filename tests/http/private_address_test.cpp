#include "http/private_address.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/gbk.h"
#include "base/stop_signal.h"
#include "http/http_request.h"
#include "http/transfer_engine.h"
#include "support/fixture_server.h"
#include "support/temp_dir.h"

namespace tessaly::testing {
namespace {

TEST(PrivateAddressTest, TellsThisMachineAndPrivateNetworksFromTheInternet) {
  struct Case {
    const char* address;
    bool isPrivate;
  };
  const Case cases[] = {
      {"127.0.0.1", true},
      {"127.255.1.2", true},
      {"10.1.2.3", true},
      {"172.16.0.1", true},
      {"172.31.255.255", true},
      {"172.32.0.1", false},
      {"172.15.0.1", false},
      {"192.168.1.1", true},
      {"192.169.1.1", false},
      {"169.254.169.254", true},
      {"0.0.0.0", true},
      {"8.8.8.8", false},
      {"47.246.23.1", false},
      {"::1", true},
      {"::", true},
      {"fc00::1", true},
      {"fdab:1::2", true},
      {"fe80::1%eth0", true},
      {"2001:db8::1", false},
      {"::ffff:127.0.0.1", true},
      {"::ffff:10.0.0.1", true},
      {"::ffff:8.8.8.8", false},
      {"2408:8000:0:0:0:0:0:1", false},
      // What is no address is not trusted.
      {"", true},
      {"localhost", true},
      {"1.2.3", true},
      {"1::2::3", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPrivateAddress(c.address), c.isPrivate) << c.address;
}

// Without the connect-to seam, as a seller runs it: whatever form a page gives a
// loopback address in, the connection ends before a request is sent.
TEST(PrivateAddressTest, AddressesFromAPageNeverReachThisMachine) {
  FixtureServer server;
  const std::string port = std::to_string(server.HttpPort());
  TempDir folder;
  StopSignal stop;
  TransferEngine engine(2, 0, stop);
  for (const std::string host : {"127.0.0.1", "2130706433", "0x7f000001", "localhost"}) {
    const std::string address = "http://" + host + ":" + port + "/p.jpg";
    PictureDownload download = engine.WaitForPicture(
        engine.SubmitPicture(address, Utf8ToGbk(std::string(folder.Join("p.jpg")))), {});
    EXPECT_EQ(download.httpStatus, 0) << address;
    EXPECT_FALSE(download.file) << address;

    EXPECT_EQ(HttpRequest(address, {.pageAddress = true}).text, "") << address;
  }
  EXPECT_TRUE(server.Requests().empty());

  // The marketplace's own requests (the product page, the version text) are not
  // named by a page, and go wherever their address leads.
  server.Handle("127.0.0.1", "/v.txt",
                [](const auto&, auto& response) { response.set_content("1", "text/plain"); });
  EXPECT_EQ(HttpRequest("http://127.0.0.1:" + port + "/v.txt", HttpRequestOptions{}).text, "1");
}

// While the seams lead the connections to loopback servers (tests, the demo), the
// pages those servers give name them too: the seams of the request decide, not
// whatever the process was started with.
TEST(PrivateAddressTest, AddressesFromAPageReachLoopbackServersWhileTheSeamsLeadThere) {
  FixtureServer server;
  server.Handle("127.0.0.1", "/p.jpg",
                [](const auto&, auto& response) { response.set_content("jpg", "image/jpeg"); });
  const std::string address = "http://127.0.0.1:" + std::to_string(server.HttpPort()) + "/p.jpg";
  TempDir folder;
  StopSignal stop;
  TransferEngine engine(2, 0, stop, LimitsFor(server));
  PictureDownload download = engine.WaitForPicture(
      engine.SubmitPicture(address, Utf8ToGbk(std::string(folder.Join("p.jpg")))), {});
  EXPECT_EQ(download.httpStatus, 200);

  EXPECT_EQ(HttpRequest(address, {.pageAddress = true, .seams = SeamsFor(server)}).text, "jpg");
  EXPECT_EQ(server.Requests().size(), 2u);
}

}  // namespace
}  // namespace tessaly::testing
