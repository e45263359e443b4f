// Answers meant to exhaust or mislead the client: a server of the test's own
// sends a body far beyond the cap (plain, chunked without end, or compressed
// to inflate far beyond it), states a length beyond it, drips one byte at a
// time, nests past any record, or sends a successful status over a body that
// is not the JSON it claims to be. The client gives up on each with a named
// refusal instead of filling memory, crashing or taking it for an empty
// answer; an answer within its endpoint's cap is read.
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "data/remote/api_client.h"
#include "data/remote/reply_reading.h"
#include "gzip_bomb.h"
#include "remote_test_support.h"

namespace tamvio::data::remote::testing {
namespace {

using std::chrono::milliseconds;

enum class Answer { flood, statedTooLong, trickle, sized, endlessChunks, gzipBomb, gzipBombWhole, fixed };

// One whole answer of the test's choosing.
struct FixedAnswer {
  int status = 200;
  QByteArray contentType = "application/json";
  QByteArray body;
};

// Answers every request with 200 and a body of the chosen kind (or the fixed
// answer given). The flood, the gzip bomb and the trickle end after a while,
// so that a client without caps shows up as a call that succeeds rather than
// a test that never ends; the endless chunks end only when the client hangs
// up, and sent() tells how much it had let through by then.
class HostileServer {
public:
  explicit HostileServer(Answer answer, qint64 size = 0) : answer_(answer), size_(size) {
    listener_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&listener_, &QTcpServer::newConnection, &listener_, [this] { accept(); });
  }
  explicit HostileServer(FixedAnswer fixed) : HostileServer(Answer::fixed) { fixed_ = std::move(fixed); }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(listener_.serverPort()); }
  // The bytes of body written to the client so far.
  qint64 sent() const { return *sent_; }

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

  // Writes the pieces that `next` makes as fast as the client takes them, one
  // a turn (the client shares this event loop), and closes the connection
  // after the last (an empty piece).
  void stream(QTcpSocket* socket, std::function<QByteArray()> next) {
    const auto more = [socket, next, sent = sent_] {
      if (socket->bytesToWrite() >= (qint64{256} << 10)) return;
      const QByteArray piece = next();
      if (piece.isEmpty()) return socket->disconnectFromHost();
      socket->write(piece);
      *sent += piece.size();
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
  }

  void answer(QTcpSocket* socket) {
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    switch (answer_) {
      case Answer::endlessChunks: {
        socket->write(head + "Transfer-Encoding: chunked\r\n\r\n1\r\n{\r\n");
        const QByteArray chunk = QByteArray::number(256 << 10, 16) + "\r\n" + spaces(256 << 10) + "\r\n";
        stream(socket, [chunk] { return chunk; });
        break;
      }
      case Answer::gzipBomb: {
        socket->write(head + "Content-Encoding: gzip\r\nConnection: close\r\n\r\n");
        auto bomb = std::make_shared<GzipBomb>();
        stream(socket, [bomb] { return bomb->next(); });
        break;
      }
      case Answer::gzipBombWhole: {
        // All at once with its length, as a file would be served.
        GzipBomb bomb(qint64{256} << 20);
        QByteArray body;
        for (QByteArray piece = bomb.next(); !piece.isEmpty(); piece = bomb.next()) body += piece;
        socket->write(head + "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\n\r\n" + body);
        break;
      }
      case Answer::fixed:
        socket->write("HTTP/1.1 " + QByteArray::number(fixed_.status) + " Answer\r\nContent-Type: " +
                      fixed_.contentType + "\r\nContent-Length: " + QByteArray::number(fixed_.body.size()) +
                      "\r\nConnection: close\r\n\r\n" + fixed_.body);
        socket->disconnectFromHost();
        break;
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
  FixedAnswer fixed_;
  std::shared_ptr<qint64> sent_ = std::make_shared<qint64>(0);
};

// `levels` objects, each the only value of the one before.
QByteArray nested(int levels) {
  QByteArray text;
  text.reserve(levels * 6 + 1);
  for (int i = 0; i < levels; ++i) text.append(R"({"a":)");
  text.append('1');
  text.append(QByteArray(levels, '}'));
  return text;
}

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

TEST_F(HostileAnswerTest, AFloodIsCutOffAtTheCapAndTheConnectionDropped) {
  struct Case {
    const char* label;
    Answer answer;
    std::int64_t cap;
  };
  const std::vector<Case> cases = {
      {"chunks without end, a record's cap", Answer::endlessChunks, ApiClient::recordAnswerLimit},
      {"chunks without end, a pull page's cap", Answer::endlessChunks, ApiClient::pullAnswerLimit},
      {"a GiB inflated from a MiB, a record's cap", Answer::gzipBomb, ApiClient::recordAnswerLimit},
      {"a GiB inflated from a MiB, a pull page's cap", Answer::gzipBomb, ApiClient::pullAnswerLimit},
      {"256 MiB inflated from a body sent whole, a record's cap", Answer::gzipBombWhole,
       ApiClient::recordAnswerLimit},
      {"256 MiB inflated from a body sent whole, a pull page's cap", Answer::gzipBombWhole,
       ApiClient::pullAnswerLimit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HostileServer server(c.answer);
    ApiClient client(server.url(), *http);
    const core::ApiException failure =
        apiFailureOf(client.send("GET", "/sync/pull?cursor=0&limit=500", std::nullopt, "business", "device",
                                 std::nullopt, c.cap));
    EXPECT_EQ(failure.status(), 0);
    EXPECT_EQ(failure.message(), "No internet connection.");
    // The client hung up near the cap: what it let through is the cap and
    // what the buffers on the way hold, not whatever the server could send.
    if (c.answer == Answer::endlessChunks) {
      EXPECT_LT(server.sent(), c.cap + (qint64{16} << 20));
    }
  }
}

TEST_F(HostileAnswerTest, DeepNestingIsRefusedWhileParsing) {
  struct Case {
    const char* label;
    int status;
    int levels;
    std::int64_t cap;
    int refusedWith;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a success under a record's cap", 200, 150000, ApiClient::recordAnswerLimit, 200, answerTooDeep},
      {"a failure under a record's cap", 500, 150000, ApiClient::recordAnswerLimit, 500,
       "Something went wrong (500)."},
      {"a pull page under its cap", 200, 4500000, ApiClient::pullAnswerLimit, 200, answerTooDeep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HostileServer server(FixedAnswer{c.status, "application/json", nested(c.levels)});
    ApiClient client(server.url(), *http);
    const core::ApiException failure =
        apiFailureOf(client.send("GET", "/app-version", std::nullopt, std::nullopt, std::nullopt, std::nullopt, c.cap));
    EXPECT_EQ(failure.status(), c.refusedWith);
    EXPECT_EQ(failure.message(), c.message);
  }
}

TEST_F(HostileAnswerTest, ASuccessThatIsNotJsonIsAServerFailure) {
  struct Case {
    const char* label;
    FixedAnswer answer;
    std::string message;
  };
  const QByteArray object = R"({"user":{"name":"Asha"},"businesses":[]})";
  const std::vector<Case> cases = {
      {"a web page", {200, "text/html; charset=utf-8", "<html><body>Log in to the Wi-Fi</body></html>"},
       answerNotJson},
      {"JSON sent as a web page", {200, "text/html", object}, answerNotJson},
      {"UTF-8 labelled UTF-32", {200, "application/json; charset=utf-32", object}, answerUndecodable},
      {"an unknown charset", {200, "application/json; charset=x-nothing", object}, answerUnknownCharset},
      {"cut short", {200, "application/json", R"({"user":{"name":"As)"}, answerNotJson},
      {"a byte that is not UTF-8", {200, "application/json", "{\"n\":\"\xff\"}"}, answerNotJson},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HostileServer server(c.answer);
    ApiClient client(server.url(), *http);
    const core::ApiException failure = apiFailureOf(client.me());
    EXPECT_EQ(failure.status(), 200);
    EXPECT_EQ(failure.message(), c.message);
  }
}

TEST_F(HostileAnswerTest, AFullPullPageOfSmallValuesIsRead) {
  const QByteArray head = R"({"ops":[)";
  const QByteArray tail = R"(],"next_cursor":7,"has_more":false})";
  const QByteArray value = R"({"a":1},)";
  const qint64 count = (ApiClient::pullAnswerLimit - head.size() - tail.size()) / value.size();
  QByteArray page = head + value.repeated(count);
  page.chop(1);
  page += tail;
  ASSERT_LE(page.size(), ApiClient::pullAnswerLimit);
  HostileServer server(FixedAnswer{200, "application/json; charset=utf-8", page});
  page = QByteArray();
  ApiClient client(server.url(), *http);
  const Json reply = run(client.send("GET", "/sync/pull?cursor=0&limit=500", std::nullopt, "business", "device",
                                     std::nullopt, ApiClient::pullAnswerLimit));
  EXPECT_EQ(reply.at("ops").size(), static_cast<std::size_t>(count));
  EXPECT_EQ(reply.at("ops").back(), Json({{"a", 1}}));
  EXPECT_EQ(reply.at("next_cursor"), 7);
}

}  // namespace
}  // namespace tamvio::data::remote::testing
