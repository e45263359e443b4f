#pragma once
// A stand-in server started in-process on a free port, a client pointed at it
// over loopback with short time-outs, and the steps most tests begin with
// (signing in, creating a business). The server's clock is the test's own.
#include <QtNetwork/QNetworkAccessManager>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "core/uuid.h"
#include "data/remote/api_client.h"
#include "devserver/dev_server.h"
#include "remote_test_support.h"

namespace tamvio::data::remote::testing {

inline constexpr const char* ownerPhone = "+919876543210";

class ApiClientTest : public ::testing::Test {
protected:
  void SetUp() override {
    application();
    http = std::make_unique<QNetworkAccessManager>();
    devserver::DevServer::Options options;
    options.sendDevCode = true;
    server = std::make_unique<devserver::DevServer>([this] { return core::fromMillis(now.load()); }, options);
    server->start();
    client = clientWith(ApiClientOptions{});
  }

  void TearDown() override {
    server->stop();
    client.reset();
    http.reset();
  }

  std::unique_ptr<ApiClient> clientWith(ApiClientOptions options) {
    return std::make_unique<ApiClient>(server->baseUrl(), *http, options);
  }

  // Signs the person in through the API on the given installation; the client keeps the token.
  std::string signIn(ApiClient& signingIn, const std::string& phone = ownerPhone,
                     const std::string& installId = "install-1") {
    run(signingIn.requestOtp(phone));
    const Json reply = run(signingIn.verifyOtp(phone, server->lastCode(phone).value(), installId));
    signingIn.setToken(reply["token"].get<std::string>());
    return reply["token"].get<std::string>();
  }

  // A new business of the signed-in person; returns this computer's device grant.
  Json createBusiness(ApiClient& owner, const std::string& id, const std::string& name = "Shree Traders") {
    const Json reply = run(owner.createBusiness(Json{{"name", name}, {"state_code", "27"}, {"gst_mode", "none"},
                                                     {"id", id}, {"device_name", "windows device"},
                                                     {"platform", "windows"}}));
    return reply.at("device");
  }

  std::atomic<std::int64_t> now{1'770'000'000'000};
  std::unique_ptr<QNetworkAccessManager> http;
  std::unique_ptr<devserver::DevServer> server;
  std::unique_ptr<ApiClient> client;
  const std::string businessId = core::uuidV7();
};

}  // namespace tamvio::data::remote::testing
