/*
 * Drives the message framing and the TCP and WebSocket clients against a Python peer that runs as
 * a child process. Payloads that begin with "!" are commands that make the peer stall, hang up or
 * write given bytes, and plain ones are echoed. The peer prints a numbered line about a finished
 * connection, which the tests compare with what they sent. Static settings such as the disconnect
 * wait, the socket profile and the trusted certificates outlive a client, so the tests set them
 * before use and put them back or clear them.
 */
#include "net/net_test.h"

#include "core/profiling/webgl_profiles.h"
#include "core/srp_engine.h"
#include "engine/base/encoding.h"
#include "engine/base/text.h"
#include "engine/net/web_request.h"
#include "net/net_client.h"
#include "net/web_socket.h"
#include "net/web_socket_net_client.h"
#include "support/engine/http_server.h"

namespace tavrine {

// The system's own interpreter is the one that sees the system's packages.
Peer::Peer()
    : process_(Format("exec /usr/bin/python3 '{0}' '{1}'", GetProgram("net_peer.py"), folder_.GetPath().string())) {
  if (sscanf(ReadLine().c_str(), "%d %d %d", ports_, ports_ + 1, ports_ + 2) != 3)
    throw Error("the peer gave no ports");
  // The peer must have written its certificate before it prints the ports, since nothing waits for
  // the file here.
  WebRequest::trustedCertificates = ReadTextFile(folder_ / "cert.pem").value();
}

// The trust is one static setting, so two peers alive at once would share it and the first to go
// would end it for both. The process is declared after the folder and so is destroyed before it.
Peer::~Peer() { WebRequest::trustedCertificates.clear(); }

// The dead address ends in its port, so the last piece after a colon is the number.
int Peer::GetDeadPort() { return std::stoi(std::string(Split(HttpServer::GetDeadUrl(), ':').back())); }

std::string Peer::ReadLine() {
  const std::string label = Format("line {0}: ", ++linesRead_);
  const std::string_view output = process_.ReadUntil(label);
  if (!Contains(output, label)) throw Error("the peer has ended: {0}", output);
  return std::string(SplitOnce(output.substr(output.find(label) + label.size()), '\n').first);
}

// Ws and Wss share one class. Whether the connection is encrypted is decided later, by the flag
// given to Connect.
std::shared_ptr<BaseNetClient> MakeClient(Transport transport) {
  if (transport == Transport::Tcp) return WebGLSocketNetClient::CreateNetClient();
  return std::make_shared<WebSocketNetClient>();
}

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// After the first Consume two bytes are left, and six more fill the capacity of 8 exactly, which
// works only if the two move to the front. Then 7 unread and 2 new bytes make 9, so the capacity
// doubles to 16. Submit(8) asks for more than the 7 bytes still free, so it reports false and the
// payload stops at 16.
TEST(NetBuffer, MovesUnreadBytesToTheFrontBeforeItGrows) {
  NetBuffer buffer(8);
  buffer.Append(AsBytes("abcdef"));
  buffer.Consume(4);
  buffer.Append(AsBytes("ghijkl"));
  EXPECT_EQ(buffer.GetCapacity(), 8);
  buffer.Consume(1);
  buffer.Append(AsBytes("mn"));
  EXPECT_EQ(buffer.GetCapacity(), 16);
  EXPECT_EQ(AsText(buffer.GetPayload()), "fghijklmn");
  EXPECT_FALSE(buffer.Submit(8));
  EXPECT_EQ(buffer.GetPayload().size(), 16);
}

// The 20 bytes hold frames of 3, 0 and 1 bytes and then a bare length of 0x7FFFFFFB, which with
// its own four bytes comes to the largest int. The loop cuts the stream at 21 places, both ends
// included, so one of the parts may be empty and a cut may fall inside a length.
TEST(ReadMessage, CutsFramesWhereverTheStreamIsSplit) {
  const Bytes wire = {3, 0, 0, 0, 5, 0, 0xAA, 0, 0, 0, 0, 1, 0, 0, 0, 7, 0xFB, 0xFF, 0xFF, 0x7F};
  for (size_t split = 0; split <= wire.size(); ++split) {
    NetBuffer stream(32);
    ReadMessage messages;
    for (const ByteView part : {ByteView(wire).first(split), ByteView(wire).subspan(split)}) {
      stream.Append(part);
      messages.CutFrames(stream);
    }
    std::vector<Bytes> payloads;
    // ToBytes copies each message before the same buffer is handed to PopBuffer again.
    for (Bytes buffer; messages.MessageCount() > 0;) payloads.push_back(ToBytes(messages.PopBuffer(buffer)));
    EXPECT_THAT(payloads, ElementsAre(Bytes{5, 0, 0xAA}, Bytes{}, Bytes{7})) << split;
    // The longest frame there can be is waited for, without making room for it.
    EXPECT_EQ(stream.GetCapacity(), 32);
  }
}

/// What scripts cannot reach or see; scripted_client_test.cpp has the rest.
class NetTest : public EngineTest {
 protected:
  NetTest() { SRPEngine::OnFirstSceneLoaded(); }
  // The wait is static, so a test that shortens it would otherwise change the tests that run after
  // it.
  ~NetTest() override { NetClient::disconnectWait = usualWait; }

  template <class Client>
  void Connect(Client& client, Transport transport) {
    // Subscribed before connecting, so that an early failure is counted too. The counter belongs
    // to the fixture and adds up over all clients of a test, which is why loops reset it or
    // compare it with an earlier value.
    client.DisconnectEvent += [this] { ++disconnects; };
    bool isConnected = false;
    client.Connect(Peer::GetHost(transport), peer.GetPort(transport), transport == Transport::Wss,
                   [&](bool isCompleted) { isConnected = isCompleted; });
    ASSERT_TRUE(RunUntil([&] { return isConnected; }));
    client.StartReceive();
  }

  /// Opens a WebSocket, hands it to `onOpen`, and gives every event up to the close.
  std::vector<std::string> Converse(std::string address, Callback<void(WebSocket&)> onOpen = {}) {
    std::vector<std::string> events;
    bool isClosed = false;
    const auto socket = std::make_shared<WebSocket>(std::move(address), messages);
    // The handler holds the shared pointer by reference. A copy stored in the socket's own handler
    // would make the socket keep itself alive.
    socket->OnOpen = [&] { onOpen(*socket); };
    socket->OnError = [&](const std::string& message) { events.push_back("error " + message); };
    socket->OnClose = [&](const CloseEventArgs& args) {
      // The raw code and its enum value are written separately because they can differ: a close
      // with 4000 reads "close 4000 65534 bye".
      events.push_back(Format("close {0} {1} {2}", args.Code, static_cast<int>(args.StatusCode()), args.Reason));
      isClosed = true;
    };
    socket->ConnectAsync();
    // Sending this early has to be harmless. The test that counts messages finds one, for its
    // "echo", and none for this text.
    socket->SendAsync(AsBytes("before it is open"));
    EXPECT_TRUE(RunUntil([&] { return isClosed; }));
    return events;
  }

  const double usualWait = NetClient::disconnectWait;
  Peer peer;
  ReadMessage messages;
  int disconnects = 0;
};

// The first payload of 8,000,000 bytes is still being written while the 24 small ones queue up
// behind it. Each payload repeats its own letter, from a to y, so a lost, doubled or swapped one
// changes the checksum the peer reports. The WebSocket lines also carry the close status, which
// plain TCP has no way to send.
TEST_F(NetTest, DisconnectSendsTheBatchInFlightAndThenTheQueuedOnes) {
  for (const Transport transport : {Transport::Tcp, Transport::Ws, Transport::Wss}) {
    SCOPED_TRACE(ToText(transport));
    auto client = MakeClient(transport);
    Connect(*client, transport);
    std::string all;
    for (int i = 0; i < 25; ++i) {
      const std::string payload(i == 0 ? 8'000'000 : 1000, 'a' + i);
      client->SendMsg(AsBytes(payload));
      all += payload;
    }
    // Long enough for everything to drain, so that the wait does not cut the sending short. The
    // client is then cleared and released before the peer's report is read, so the delivery must
    // not depend on the test holding on to it.
    NetClient::disconnectWait = 60;
    client->Disconnect();
    client->Clear();
    client = nullptr;
    EXPECT_EQ(peer.ReadLine(),
              Format("25 {0}{1}", Crc32(AsBytes(all)), transport == Transport::Tcp ? "" : " 1000 Normal Closure"));
  }
}

TEST_F(NetTest, TheSocketRecorderHearsEachClientsMessagesByCodeAndItsConnectionEvents) {
  WebGLSocketProfile::isOpen = true;
  for (const Transport transport : {Transport::Tcp, Transport::Ws}) {
    SCOPED_TRACE(ToText(transport));
    // The recorder's lists are static, so what the TCP round left would be mixed into the
    // WebSocket round.
    WebGLSocketProfile::msgCodeList.clear();
    WebGLSocketProfile::timeList.clear();
    WebGLSocketProfile::codeSizeDic.clear();
    WebGLSocketProfile::strParamsQueue.clear();
    const auto client = MakeClient(transport);
    int received = 0;
    client->ReceiveEvent += [&](ByteView, int) { ++received; };
    Connect(*client, transport);
    // Code 1001, little-endian, at the start of each payload.
    for (const size_t size : {20, 40}) {
      Bytes payload(size, 7);
      payload[0] = 0xE9, payload[1] = 0x03;
      client->SendMsg(payload);
    }
    ASSERT_TRUE(RunUntil([&] { return received == 2; }));
    client->Disconnect();
    client->Clear();

    using P = WebGLSocketProfile;
    // Code 1001 stands here four times, for two messages sent and two echoes received. Their
    // relative order does not matter, as all four entries are equal.
    std::vector<uint16_t> codes = {P::kReqConnect, P::kConnected, 1001, 1001, 1001, 1001, P::kReqClose};
    // The TCP client also hears its own socket close.
    if (transport == Transport::Tcp) codes.push_back(P::kClosed);
    EXPECT_EQ(P::msgCodeList, codes);
    EXPECT_EQ(P::timeList.size(), P::msgCodeList.size());
    EXPECT_EQ(P::codeSizeDic.at(1001), 20) << "the first message's size";
    EXPECT_TRUE(P::sendMsgCodeSet.contains(1001) && P::receiveMsgCodeSet.contains(1001));
    // Guards the fixed indices below, of which the highest is 3.
    ASSERT_GE(P::strParamsQueue.size(), 4u);
    EXPECT_EQ(P::strParamsQueue[0], P::strParamsQueue[1]) << "the address, when asked and when connected";
    EXPECT_EQ(P::strParamsQueue[3], transport == Transport::Tcp ? "DisConnect" : "Disconnect");
    if (transport == Transport::Tcp) {
      EXPECT_EQ(P::strParamsQueue.back(), "Closed");
    }
  }
  WebGLSocketProfile::isOpen = false;
}

TEST_F(NetTest, DisconnectGivesUpOnAPeerThatDoesNotRead) {
  const auto client = NetClient::Create();
  Connect(*client, Transport::Tcp);
  // With processing stopped, the answer to "!stall" stays in the queue, where its count shows that
  // the peer has taken the command before the big message is sent.
  client->SetStopProcess(true);
  client->SendMsg(AsBytes("!stall"));
  ASSERT_TRUE(RunUntil([&] { return client->ReadMessageCount() == 1; }));
  // Far more than the socket buffers take, so the write is still pending when Disconnect is called
  // and the short wait has to run out.
  client->SendMsg(Bytes(64'000'000));

  NetClient::disconnectWait = 0.05;
  client->Disconnect();
  EXPECT_EQ(disconnects, 1);
  EXPECT_THAT(TakeErrors(), Contains(StartsWith("[NetClient]Socket disconnect: ")));
}

TEST_F(NetTest, TheSocketProfileHearsHowAConnectionWasLost) {
  const bool wasOpen = std::exchange(WebGLSocketProfile::isOpen, true);
  const std::pair<const char*, testing::Matcher<std::string>> endings[] = {
      {"!hangup", testing::Eq("Socket receive: length小于0")}, {"!reset", StartsWith("Socket receive: ")}};
  for (const auto& [command, error] : endings) {
    SCOPED_TRACE(command);
    WebGLSocketProfile::strParamsQueue.clear();
    const auto client = NetClient::Create();
    // The counter is not reset between the endings, so the wait looks for a rise over this value.
    const int before = disconnects;
    Connect(*client, Transport::Tcp);
    client->SendMsg(AsBytes(command));
    ASSERT_TRUE(RunUntil([&] { return disconnects > before; }));
    const std::string address = Format("127.0.0.1:{0}", peer.GetPort(Transport::Tcp));
    EXPECT_THAT(WebGLSocketProfile::strParamsQueue,
                ElementsAre(address, address, address, error, address, "", address, "", "Closed"));
    client->Clear();
  }
  WebGLSocketProfile::isOpen = wasOpen;
}

TEST_F(NetTest, WarningHooksHearOfBacklogsAndMayThrow) {
  const auto client = NetClient::Create();
  std::vector<int> warnings;
  client->OnWriteCountWarningEvent = client->OnReadCountWarningEvent = [&](int count) {
    warnings.push_back(count);
    throw Error("a faulty hook");
  };
  Connect(*client, Transport::Tcp);
  client->SetStopProcess(true);
  // The first is in flight, ten full batches wait, and the last begins another.
  for (int i = 0; i < 102; ++i) client->SendMsg(AsBytes("m"));
  EXPECT_EQ(client->WriteMessageCount(), 101);
  // Four zero bytes are a frame of length 0, so this makes the peer send 1899 empty messages. With
  // the 102 echoes that is 2001 waiting in the queue.
  client->SendMsg(AsBytes("!raw " + std::string(4 * 1899, '\0')));
  ASSERT_TRUE(RunUntil([&] { return client->ReadMessageCount() == 2001; }));
  client->SetStopProcess(false);
  RunFrames();
  // The write hook hears of 100 waiting messages. The read hook hears 1801, which is 200 fewer
  // than were queued when processing resumed. Both throw, and each exception is logged once
  // without stopping the client.
  EXPECT_THAT(warnings, ElementsAre(100, 1801));
  EXPECT_THAT(TakeErrors(), Contains("a faulty hook").Times(2));
}

TEST_F(NetTest, AWebSocketClientLogsLongMessagesAndCountsWhatItMoves) {
  const auto client = std::make_shared<WebSocketNetClient>();
  int received = 0;
  client->ReceiveEvent += [&](ByteView, int) { ++received; };
  Connect(*client, Transport::Ws);
  const int64_t before = BaseNetClient::totalTransportSize;
  // The sizes add up to 1,100,000 bytes, and the total below is twice that because sending and
  // receiving both count. Frame headers are not part of it.
  for (const size_t size : {200'000, 600'000, 300'000}) client->SendMsg(AsBytes(std::string(size, 'a')));
  ASSERT_TRUE(RunUntil([&] { return received == 3; }));
  EXPECT_EQ(BaseNetClient::totalTransportSize - before, 2 * 1'100'000);

  auto errors = TakeErrors();
  std::erase_if(errors, [](const std::string& error) { return error.find("ProcessReadBuffer") == error.npos; });
  // The id 24929 is 0x6161, the first two letters "aa" read as a number. Sizes are divided by 1024
  // and cut, not rounded: 600000 / 1024 is 585.9 and is logged as 585kb. The length warning comes
  // once, for the 600,000 bytes that exceed 524288, and not again for the smaller message after
  // it.
  const std::string tooLarge =
      "[WebSocketNetClient] ProcessReadBuffer, 单条协议数据超过100K, 需要处理！ msgId=24929, size=";
  EXPECT_THAT(errors,
              ElementsAre(tooLarge + "195kb",
                          "[WebSocketNetClient] ProcessReadBuffer, receiveBuffer length too long, 524288 600000",
                          tooLarge + "585kb", tooLarge + "292kb"));
}

TEST_F(NetTest, AWebSocketEndsWithTheServersStatusAndIgnoresText) {
  const auto events =
      Converse(Format("ws://127.0.0.1:{0}/path?query", peer.GetPort(Transport::Ws)), [](WebSocket& socket) {
        for (const char* payload : {"!text", "echo", "!close"}) socket.SendAsync(AsBytes(payload));
      });
  EXPECT_THAT(events, ElementsAre("close 4000 65534 bye"));
  // The one message is the echo. The server's text has to leave no trace among the binary
  // messages.
  EXPECT_EQ(messages.MessageCount(), 1);
}

namespace hostile {

enum Opcode { kContinuation = 0, kText = 1, kBinary = 2, kUnknown = 3, kClose = 8, kPing = 9, kPong = 10 };
// kFinal and kMasked have the same value but belong to different bytes: the first goes with the
// opcode, the second with the length.
enum Flags { kFinal = 0x80, kReserved = 0x40, kMasked = 0x80 };

/// A WebSocket frame as a server might write it, mask and reserved bits included.
std::string Frame(int opcode, std::string_view payload, int flags = kFinal, bool isMasked = false) {
  std::string frame{static_cast<char>(flags | opcode)};
  const char mask = isMasked ? kMasked : 0;
  // Up to 125 bytes the length fits into the seven bits beside the mask bit. From 126 on, the
  // marker 126 is followed by two bytes, high one first, so a ping of 126 bytes has 0x7E, 0x00,
  // 0x7E. This form holds at most 65535, and longer payloads are not supported here.
  if (payload.size() < 126) {
    frame += static_cast<char>(mask | payload.size());
  } else {
    frame += static_cast<char>(mask | 126);
    frame += {static_cast<char>(payload.size() >> 8), static_cast<char>(payload.size())};
  }
  if (!isMasked) return frame + std::string(payload);
  const char key[] = {0x12, 0x34, 0x56, 0x78};
  frame.append(key, 4);
  // Masking is an exclusive or with the four key bytes in turn, so applying it twice gives the
  // payload back.
  for (size_t i = 0; i < payload.size(); ++i) frame += static_cast<char>(payload[i] ^ key[i % 4]);
  return frame;
}

// Adds the client's own length prefix. A WebSocket frame is a separate layer around this, and the
// two need not begin or end together.
std::string Message(std::string_view payload) {
  Bytes frame;
  WriteMessage(frame, AsBytes(payload));
  return std::string(AsText(frame));
}

// The status comes first, high byte first, so 1000 is sent as 0x03 0xE8, and the reason follows
// it.
std::string Close(uint16_t code, std::string_view reason) {
  return Frame(kClose, std::string{static_cast<char>(code >> 8), static_cast<char>(code)} + std::string(reason));
}

}  // namespace hostile

TEST_F(NetTest, AWebSocketClientOutlastsAHostilePeerAndKeepsWhatItAccepted) {
  using namespace hostile;
  // With its four-byte length, "kept" takes 8 bytes: a cut at 3 falls inside the length and one at
  // 6 inside the text. "smuggled" is put where the client must not accept it, in a text frame or
  // with a breach of the protocol.
  const std::string kept = Message("kept"), smuggled = Message("smuggled");
  // What a peer may do, and then an echo that shows the connection still works.
  const std::pair<const char*, std::string> harmless[] = {
      {"fragments with control frames between", Frame(kBinary, kept.substr(0, 3), 0) + Frame(kPing, "p") +
                                                    Frame(kContinuation, "", 0) + Frame(kPong, "") +
                                                    Frame(kContinuation, kept.substr(3))},
      {"text between and inside binary messages", Frame(kText, "\4\0\0\0", 0) + Frame(kPing, std::string(125, 'p')) +
                                                      Frame(kContinuation, "text") + Frame(kBinary, kept.substr(0, 6)) +
                                                      Frame(kText, smuggled) + Frame(kBinary, kept.substr(6))},
      {"empty binary messages",
       Frame(kBinary, "") + Frame(kBinary, kept) + Frame(kBinary, "", 0) + Frame(kContinuation, "")},
  };
  // What ends the connection. A failure is heard of twice, for the error and for the close.
  struct Ending {
    const char* name;
    std::string wire;
    int disconnects;
  };
  // Most of these place a valid "smuggled" message after or inside the breach, so a client that
  // reads on would deliver it. The terabyte frame uses the marker 127 with an eight-byte length
  // whose third byte is 1, which is 2 to the power of 40.
  const Ending endings[] = {
      {"a masked frame", Frame(kBinary, smuggled, kFinal, true), 2},
      {"a reserved bit", Frame(kBinary, smuggled, kFinal | kReserved), 2},
      {"an unknown opcode", Frame(kUnknown, smuggled), 2},
      {"a continuation of nothing", Frame(kContinuation, smuggled), 2},
      {"a message inside a message", Frame(kBinary, smuggled.substr(0, 5), 0) + Frame(kBinary, smuggled.substr(5)), 2},
      {"a fragmented ping", Frame(kPing, "p", 0) + Frame(kBinary, smuggled), 2},
      {"a long ping", Frame(kPing, std::string(126, 'p')) + Frame(kBinary, smuggled), 2},
      {"a frame of a terabyte", std::string("\x82\x7f\0\0\1\0\0\0\0\0", 10) + smuggled, 2},
      {"a text that is no UTF-8", Frame(kText, "\xff\xfe") + Frame(kBinary, smuggled), 2},
      {"a close in the middle of a message",
       Frame(kBinary, smuggled, 0) + Close(1000, "mid") + Frame(kBinary, smuggled), 1},
      {"a close without a status", Frame(kClose, "") + Frame(kBinary, smuggled), 1},
      {"a close of one byte", Frame(kClose, "\3") + Frame(kBinary, smuggled), 2},
      {"a close with a status no one may send", Close(1005, "") + Frame(kBinary, smuggled), 2},
      {"a frame cut short", Frame(kBinary, smuggled).substr(0, 8), 2},
      {"a header cut short", "\x82\x7e\x01", 2},
  };

  for (const auto& [name, wire] : harmless) {
    SCOPED_TRACE(name);
    disconnects = 0;
    const auto client = std::make_shared<WebSocketNetClient>();
    std::vector<std::string> received;
    client->ReceiveEvent += [&](ByteView message, int) { received.emplace_back(AsText(message)); };
    Connect(*client, Transport::Ws);
    client->SendMsg(AsBytes("!wire " + wire));
    client->SendMsg(AsBytes("echo"));
    EXPECT_TRUE(RunUntil([&] { return received.size() >= 2; }));
    // A few more frames give surplus messages time to arrive, so that the exact list below can
    // catch them.
    RunFrames(10);
    EXPECT_THAT(received, ElementsAre("kept", "echo"));
    client->Disconnect();
    EXPECT_TRUE(RunUntil([&] { return disconnects > 0; }));
    // The peer counts one message, the echo. The "!wire" command is not included.
    EXPECT_EQ(peer.ReadLine(), Format("1 {0} 1000 Normal Closure", Crc32(AsBytes("echo"))));
    client->Clear();
  }
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    disconnects = 0;
    const auto client = std::make_shared<WebSocketNetClient>();
    std::vector<std::string> received;
    client->ReceiveEvent += [&](ByteView message, int) { received.emplace_back(AsText(message)); };
    Connect(*client, Transport::Ws);
    client->SendMsg(AsBytes("!wire " + Frame(kBinary, kept)));
    // The good message has to be delivered first. The check after the breach then shows that it
    // was kept and that nothing was added.
    EXPECT_TRUE(RunUntil([&] { return !received.empty(); }));
    client->SendMsg(AsBytes("!wire " + ending.wire));
    // Just the two cut wires are this short, of 8 and 3 bytes. They break no rule by themselves,
    // so the peer has to hang up in the middle of them for the connection to end.
    if (ending.wire.size() < 10) client->SendMsg(AsBytes("!hangup"));
    EXPECT_TRUE(RunUntil([&] { return disconnects >= ending.disconnects; }));
    RunFrames(10);
    EXPECT_EQ(disconnects, ending.disconnects);
    EXPECT_THAT(received, ElementsAre("kept"));
    // Sending on a connection that has ended must do no harm.
    client->SendMsg(AsBytes("after the end"));
    client->Clear();
    // The text of this report does not matter, but reading it waits for the connection's end and
    // keeps the line count in step.
    peer.ReadLine();
  }
}

TEST_F(NetTest, AWebSocketClientHearsOnceOfAFailureThatBothSendingAndReceivingMeet) {
  const auto client = std::make_shared<WebSocketNetClient>();
  Connect(*client, Transport::Ws);
  client->SendMsg(AsBytes("!cut-in"));
  // Large enough to be still on its way out when the peer cuts in, so that the writing and the
  // reading side both run into the failure.
  client->SendMsg(Bytes(64'000'000));
  EXPECT_TRUE(RunUntil([&] { return disconnects >= 2; }));
  RunFrames(10);
  // One failure gives two events, for the error and for the close. If both sides reported it there
  // would be more, and the extra frames give them time to appear.
  EXPECT_EQ(disconnects, 2);
  EXPECT_THAT(TakeErrors(), Contains(HasSubstr("OnSocketError")).Times(1));
  client->Clear();
}

TEST_F(NetTest, AWebSocketRefusesBadCertificatesAndAddresses) {
  const auto expectRefusal = [&](const std::string& address, const char* reason) {
    // Should a connection be accepted by mistake, the open handler closes it, so the test fails on
    // the events instead of waiting for a close that does not come.
    EXPECT_THAT(Converse(address, [](WebSocket& socket) { socket.CloseAsync(); }),
                ElementsAre(HasSubstr(reason), StartsWith("close 1006 1006 ")))
        << address;
  };
  const int port = peer.GetPort(Transport::Wss);
  // The certificate is trusted at this point and the Wss tests connect to "localhost" with it, so
  // the numeric address is refused for its name. After the trust is cleared, the right name is
  // refused as well.
  expectRefusal(Format("wss://127.0.0.1:{0}", port), "certificate verify failed");
  WebRequest::trustedCertificates.clear();
  expectRefusal(Format("wss://localhost:{0}", port), "certificate verify failed");
  // In turn a wrong scheme, a port above 65535, a line break within the host and an empty host.
  for (const char* address : {"http://127.0.0.1:1", "ws://127.0.0.1:70000", "ws://a\r\nb:1", "ws://:1"}) {
    expectRefusal(address, "no WebSocket address");
  }
}

}  // namespace
}  // namespace tavrine
