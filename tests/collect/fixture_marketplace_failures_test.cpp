// The fixture marketplace's transient failures, which the chaos tests and the
// latency benchmark rely on: which addresses fail, how and how often repeats for a
// seed; each kind reaches the client as the failure it stands for; and an address
// is served normally once its failures are spent.
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collect/addresses.h"
#include "config/hosts.h"
#include "http/connection_pool.h"
#include "http/download_bytes.h"
#include "http/http_request.h"
#include "support/bytes.h"
#include "support/fixture_marketplace.h"
#include "support/product_factory.h"

namespace tessaly::testing {
namespace {

using namespace std::chrono_literals;

struct Answer {
  int status = -1;
  bool complete = false;
  std::string body;
};

// Over a fresh connection every time: when a reused connection closes without an
// answer, libcurl sends the request once more by itself, which would spend a
// second failure behind the test's back.
Answer FetchWith(const std::string& address, const TransferLimits& limits) {
  ReleaseIdleConnections();
  Answer answer;
  answer.body = ToString(DownloadBytes(address, &answer.status, &answer.complete, limits));
  return answer;
}

std::string OverHttp(const std::string& address) { return "http://" + address.substr(8); }

class FaultInjectionTest : public ::testing::Test {
 protected:
  FaultInjectionTest() {
    for (int index = 1; index <= 6; ++index) {
      FixtureProduct product =
          MakeProduct("70000000000" + std::to_string(index),
                      {.title = "故障注入", .gallery = 2, .description = 1, .options = {"红色"}});
      marketplace_.AddProduct(product);
      for (const std::string& address :
           {std::string("https://") + hosts::kProductHost +
                FixtureMarketplace::ProductPagePath(product.id),
            FixtureMarketplace::DescriptionAddress(product.id), product.gallery_images[0],
            product.gallery_images[1], product.description_images[0], product.skus[0].second}) {
        served_.push_back(address);
        served_.push_back(OverHttp(address));
      }
    }
  }

  // The first served address that SetTransientFailures plans to fail this way.
  std::string FailingAs(FailureKind kind, const std::string& scheme) const {
    for (const std::string& address : served_) {
      const auto plan = marketplace_.PlannedFailure(address);
      if (address.starts_with(scheme + "://") && plan && plan->kind == kind) return address;
    }
    return {};
  }

  Answer Fetch(const std::string& address) {
    return FetchWith(address, LimitsFor(marketplace_.Server()));
  }

  FixtureMarketplace marketplace_;
  std::vector<std::string> served_;  // pages, documents and pictures, over https and http
};

TEST(FaultInjectionPlanTest, SameSeedFailsTheSameAddressesTheSameWay) {
  std::vector<std::string> addresses;
  for (int number = 1; number <= 400; ++number) {
    addresses.push_back(FixtureMarketplace::GalleryImage("700000000001", number));
  }
  const auto planned = [&](FixtureMarketplace& marketplace, int percent, std::uint32_t seed) {
    marketplace.SetTransientFailures(percent, seed);
    std::vector<InjectedFailure> plans;
    for (const std::string& address : addresses) {
      if (const auto plan = marketplace.PlannedFailure(address)) plans.push_back(*plan);
    }
    return plans;
  };
  FixtureMarketplace first;
  FixtureMarketplace second;
  const std::vector<InjectedFailure> seed_1 = planned(first, 25, 1);
  const std::vector<InjectedFailure> seed_2 = planned(first, 25, 2);
  EXPECT_EQ(planned(second, 25, 1), seed_1);
  EXPECT_EQ(planned(second, 25, 2), seed_2);

  std::set<std::string> failing_1;
  for (const InjectedFailure& plan : seed_1) failing_1.insert(plan.address);
  int shared = 0;
  for (const InjectedFailure& plan : seed_2)
    shared += static_cast<int>(failing_1.count(plan.address));
  EXPECT_LT(shared, static_cast<int>(seed_2.size()) / 2) << "another seed, other addresses";

  for (const auto& plans : {seed_1, seed_2}) {
    EXPECT_GT(plans.size(), 60u);
    EXPECT_LT(plans.size(), 140u);
    std::set<FailureKind> kinds;
    std::set<int> times;
    for (const InjectedFailure& plan : plans) {
      kinds.insert(plan.kind);
      times.insert(plan.times);
    }
    EXPECT_EQ(kinds.size(), 4u);
    EXPECT_EQ(times, (std::set<int>{1, 2}));
  }
  EXPECT_TRUE(planned(first, 0, 1).empty());
  EXPECT_EQ(planned(first, 100, 1).size(), addresses.size());
}

TEST_F(FaultInjectionTest, EachKindReachesTheClientAsThatFailureThenTheAddressIsServed) {
  std::map<std::string, std::string> normal;
  for (const std::string& address : served_) {
    const Answer answer = Fetch(address);
    ASSERT_EQ(answer.status, 200) << address;
    normal[address] = answer.body;
  }
  marketplace_.SetTransientFailures(100, 7);

  const struct {
    FailureKind kind;
    int status;  // 0: no status line came at all
    bool complete;
  } cases[] = {{FailureKind::kReset, 0, false},
               {FailureKind::kCutOff, 200, false},
               {FailureKind::kUnavailable, 503, true},
               {FailureKind::kTooManyRequests, 429, true}};
  std::vector<InjectedFailure> expected;
  for (const auto& c : cases) {
    for (const char* scheme : {"https", "http"}) {
      const std::string address = FailingAs(c.kind, scheme);
      ASSERT_FALSE(address.empty()) << FailureKindName(c.kind) << " over " << scheme;
      const int times = marketplace_.PlannedFailure(address)->times;
      const std::string& whole = normal[address];
      for (int attempt = 1; attempt <= times; ++attempt) {
        SCOPED_TRACE(address + ", attempt " + std::to_string(attempt));
        const Answer answer = Fetch(address);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.complete, c.complete);
        if (c.kind == FailureKind::kReset) {
          EXPECT_EQ(answer.body, "");
        }
        if (c.kind == FailureKind::kCutOff) {
          EXPECT_FALSE(answer.body.empty());
          EXPECT_LT(answer.body.size(), whole.size());
          EXPECT_EQ(whole.substr(0, answer.body.size()), answer.body);
        }
      }
      for (int after = 1; after <= 2; ++after) {
        const Answer answer = Fetch(address);
        EXPECT_EQ(answer.status, 200) << address;
        EXPECT_TRUE(answer.complete) << address;
        EXPECT_EQ(answer.body, whole) << address;
      }
      expected.push_back({address, c.kind, times});
    }
  }
  EXPECT_EQ(marketplace_.InjectedFailures(), expected);

  // Set again, the counts start anew.
  marketplace_.SetTransientFailures(100, 7);
  EXPECT_EQ(Fetch(expected.front().address).status, 0);
  EXPECT_EQ(marketplace_.InjectedFailures(),
            (std::vector<InjectedFailure>{{expected.front().address, FailureKind::kReset, 1}}));
}

TEST_F(FaultInjectionTest, ResetIsNoAnswerAndTooManyRequestsSaysWhenToTryAgain) {
  marketplace_.SetTransientFailures(100, 7);
  ReleaseIdleConnections();
  const Response reset =
      HttpRequest(FailingAs(FailureKind::kReset, "https"), {.seams = marketplace_.Seams()});
  EXPECT_EQ(reset.failure, RequestFailure::kNoResponse);
  EXPECT_TRUE(StatusText(reset).starts_with("712 ")) << StatusText(reset);

  const Response busy = HttpRequest(FailingAs(FailureKind::kTooManyRequests, "https"),
                                    {.seams = marketplace_.Seams()});
  EXPECT_EQ(busy.status, 429);
  EXPECT_TRUE(StatusText(busy).starts_with("429")) << StatusText(busy);
  EXPECT_NE(busy.headers.find("\r\nRetry-After: 1\r\n"), std::string::npos) << busy.headers;
}

TEST_F(FaultInjectionTest, TheVersionTextNeverFailsAndEveryAnswerWaits) {
  marketplace_.SetTransientFailures(100, 7);
  marketplace_.SetDelay(150ms);
  std::vector<std::string> addresses = {"https://cbu01.alicdn.com/no-such-picture.jpg"};
  if (hosts::kWebHost[0] != '\0') addresses.push_back(VersionTextAddress());
  for (const std::string& address : addresses) {
    const auto start = std::chrono::steady_clock::now();
    const Answer answer = Fetch(address);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms) << address;
    EXPECT_TRUE(answer.complete) << address;
    EXPECT_EQ(answer.status, address == VersionTextAddress() ? 200 : 404) << address;
  }
  EXPECT_EQ(marketplace_.InjectedFailures(), std::vector<InjectedFailure>{});
}

}  // namespace
}  // namespace tessaly::testing
