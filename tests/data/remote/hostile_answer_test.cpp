// Answers meant to exhaust the client: a server of the test's own sends a
// body far beyond the cap, states a length beyond it, or drips one byte at a
// time. The client gives up on each with the no-connection refusal instead of
// filling memory or waiting for ever; an answer within its endpoint's cap is read.
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <gtest/gtest.h>

#include <memory>

#include "data/remote/api_client.h"
#include "remote_test_support.h"

namespace tamvio::data::remote::testing {
namespace {

using std::chrono::milliseconds;

enum class Answer { flood, statedTooLong, trickle, sized };

// Answers every request with 200 and a body of the chosen kind. The flood and
// the trickle end after a while, so that a client without caps shows up as a
// call that succeeds rather than a test that never ends.
class HostileServer {
public:
  explicit HostileServer(Answer answer, qint64 size = 0) : answer_(answer), size_(size) {
    listener_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&listener_, &QTcpServer::newConnection, &listener_, [this] { accept(); });
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(listener_.serverPort()); }

  static constexpr qint64 floodSize = std::int64_t{32} << 20;
  static constexpr int trickleBytes = 300;
  static constexpr milliseconds trickleEvery{10};

private:
  void accept() {
    while (QTcpSocket* socket = listener_.nextPendingConnection()) {
      // Requests carry no body here: each blank line ends one.
      auto request = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
        request->append(socket->readAll());
        for (qsizetype end = request->indexOf("\r\n\r\n"); end >= 0; end = request->indexOf("\r\n\r\n")) {
          request->remove(0, end + 4);
          answer(socket);
        }
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  }

  void answer(QTcpSocket* socket) {
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    switch (answer_) {
      case Answer::flood: {
        socket->write(head + "Connection: close\r\n\r\n{");
        auto sent = std::make_shared<qint64>(0);
        const auto more = [socket, sent] {
          const QByteArray chunk(256 << 10, ' ');
          if (*sent >= floodSize) return socket->disconnectFromHost();
          if (socket->bytesToWrite() > chunk.size()) return;
          socket->write(chunk);
          *sent += chunk.size();
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
        break;
      }
      case Answer::statedTooLong:
        socket->write(head + "Content-Length: 1000000000\r\n\r\n{");
        break;
      case Answer::trickle: {
        socket->write(head + "Connection: close\r\n\r\n");
        auto* drip = new QTimer(socket);
        auto sent = std::make_shared<int>(0);
        QObject::connect(drip, &QTimer::timeout, socket, [socket, sent] {
          if (++*sent > trickleBytes) return socket->disconnectFromHost();
          socket->write(*sent == 1 ? "{" : *sent == trickleBytes ? "}" : " ");
        });
        drip->start(trickleEvery);
        break;
      }
      case Answer::sized: {
        QByteArray body = R"({"users":[]})";
        body.append(QByteArray(size_ - body.size(), ' '));
        socket->write(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        break;
      }
    }
  }

  QTcpServer listener_;
  Answer answer_;
  qint64 size_;
};

class HostileAnswerTest : public ::testing::Test {
protected:
  void SetUp() override {
    application();
    http = std::make_unique<QNetworkAccessManager>();
  }
  std::unique_ptr<QNetworkAccessManager> http;
};

TEST_F(HostileAnswerTest, AnAnswerTooLargeOrTooSlowIsRefusedAsNoConnection) {
  // Generous waits for an answer to begin and between its bytes: only the
  // overall deadline can end the trickle.
  ApiClientOptions patient;
  patient.timeout = milliseconds{100000};
  patient.bodyIdleTimeout = milliseconds{100000};
  patient.requestDeadline = milliseconds{100000};
  ApiClientOptions shortDeadline = patient;
  shortDeadline.timeout = milliseconds{100};
  shortDeadline.requestDeadline = milliseconds{200};  // the trickle takes 3 seconds

  struct Case {
    const char* label;
    Answer answer;
    ApiClientOptions options;
  };
  const std::vector<Case> cases = {
      {"a body far beyond the cap", Answer::flood, patient},
      {"a stated length beyond the cap", Answer::statedTooLong, patient},
      {"one byte at a time, each within the idle wait", Answer::trickle, shortDeadline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HostileServer server(c.answer);
    ApiClient client(server.url(), *http, c.options);
    try {
      run(client.me());
      ADD_FAILURE() << "the answer was taken";
    } catch (const core::ApiException& failure) {
      EXPECT_EQ(failure.status(), 0);
      EXPECT_EQ(failure.message(), "No internet connection.");
    }
  }
}

TEST_F(HostileAnswerTest, EachEndpointHasItsOwnCap) {
  HostileServer server(Answer::sized, ApiClient::recordAnswerLimit + 1);
  ApiClient client(server.url(), *http);
  EXPECT_EQ(apiFailureOf(client.me()).status(), 0);
  EXPECT_TRUE(run(client.users("business", "device")).empty());
  EXPECT_EQ(run(client.send("GET", "/sync/pull?cursor=0&limit=500", std::nullopt, "business", "device",
                            std::nullopt, ApiClient::pullAnswerLimit))
                .at("users"),
            Json::array());
}

}  // namespace
}  // namespace tamvio::data::remote::testing
