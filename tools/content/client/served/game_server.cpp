/*
 * Runs a small multiplayer world over TCP, on one thread and without locks. After Listen, each
 * Step waits for input, serves the players who sent some, accepts at most one connection and
 * strolls a villager when it is time. Villagers and players draw their ids from one counter, and a
 * player counts as logged in once there is a walker under that id. Positions change through Move,
 * which also tells the other players.
 */
#include "content/client/served/game_server.h"

#include <arpa/inet.h>
#include <poll.h>
#include <unistd.h>

#include <cmath>
#include <list>
#include <map>
#include <random>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/value.h"
#include "net/framing.h"

namespace tavrine {
namespace {

enum class Message : uint16_t { Login = 1, Walk, Moved, Left };

constexpr size_t kReadSize = 4096;
/// A player's messages are a few short fields. A longer one is refused as soon as it is announced, so that a player
/// cannot make the server hold whatever it keeps sending.
constexpr uint32_t kLargestMessage = 64 * 1024;
// Limits how long an idle poll delays the next stroll.
constexpr int kPollMilliseconds = 100;
constexpr double kSecondsBetweenStrolls = 1.5;
/// The villagers keep between these distances from the origin, where the sample has its village square.
constexpr double kNearestStroll = 3, kFarthestStroll = 7;
constexpr std::pair<const char*, const char*> kVillagers[] = {
    {"Maren", "farmer"}, {"Osric", "scholar"}, {"Tilda", "scholar"}, {"Bram", "farmer"}};

struct Walker {
  std::string name, look;
  double x = 0, z = 0;
};

// Bytes of an unfinished frame stay here between reads. The socket is closed by Drop, not by a
// destructor.
struct Player {
  int socket, id;
  NetBuffer stream{kReadSize};
  ReadMessage messages{};
};

/// A player who has stopped reading is cut off, which the next poll notices.
void Send(const Player& player, Message id, const Value& body) {
  Bytes frame;
  // The id goes out as two bytes, low byte first: Moved is 3, 0. The high byte is fixed at zero,
  // so ids must stay below 256.
  WriteMessage(frame, ToBytes(std::string{static_cast<char>(id), '\0'} + body.ToJson()));
  // MSG_DONTWAIT keeps one full buffer from stalling everybody, and MSG_NOSIGNAL keeps a closed
  // peer from ending the process with SIGPIPE. A frame sent in part would spoil all that follow,
  // so it counts as a failure too.
  if (send(player.socket, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT) != std::ssize(frame)) {
    // Does not close or erase, since callers may be looping over the players. The socket number
    // stays valid until Drop.
    shutdown(player.socket, SHUT_RDWR);
  }
}

Value Describe(int id, const Walker& walker) {
  return Value::Record{{"id", id}, {"name", walker.name}, {"look", walker.look}, {"x", walker.x}, {"z", walker.z}};
}

}  // namespace

class GameServer::State {
 public:
  ~State() { close(listener_); }

  void Listen(int wantedPort) {
    sockaddr_in address{AF_INET, htons(wantedPort), {htonl(INADDR_LOOPBACK)}, {}};
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    socklen_t size = sizeof address;
    const int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Each call returns nonzero on failure, which ends the chain. getsockname writes the actual
    // port into `address`, which matters when port 0 was asked for.
    if (bind(listener_, generic, size) || listen(listener_, SOMAXCONN) || getsockname(listener_, generic, &size)) {
      throw Error("cannot listen on port {0}", wantedPort);
    }
    port = ntohs(address.sin_port);
    // Must run before any player is accepted: the villagers get the ids 0 to 3, which Step relies
    // on when it rolls one.
    for (const auto& [name, look] : kVillagers) {
      walkers_[nextId_] = {name, look};
      Stroll(nextId_++);
    }
  }

  void Step() {
    std::vector<pollfd> sockets{{listener_, POLLIN, 0}};
    for (const Player& player : players_) sockets.push_back({player.socket, POLLIN, 0});
    poll(sockets.data(), sockets.size(), kPollMilliseconds);

    auto polled = sockets.begin();
    for (auto player = players_.begin(); player != players_.end();) {
      // Entry 0 is the listener and entry i + 1 the i-th player, so `polled` advances with every
      // player, dropped or not. Hang-ups and errors set revents too, and the failing read then
      // leads to Drop.
      player = (++polled)->revents && !Receive(*player) ? Drop(player) : std::next(player);
    }
    // Comes after the loop, because a new player has no entry in `sockets`. Further connections
    // wait in the backlog, and the next poll reports them at once.
    if (const int socket = sockets[0].revents ? accept(listener_, nullptr, nullptr) : -1; socket >= 0) {
      players_.push_back({socket, nextId_++});
    }
    if (Clock::GetSeconds() >= nextStroll_) {
      nextStroll_ = Clock::GetSeconds() + kSecondsBetweenStrolls;
      Stroll(dice_() % std::size(kVillagers));
    }
  }

  int port = 0;

 private:
  void Stroll(int id) {
    // A random direction and distance from the origin: angle 0 and distance 5 give x = 5, z = 0.
    const double angle = std::uniform_real_distribution(-M_PI, M_PI)(dice_);
    const double distance = std::uniform_real_distribution(kNearestStroll, kFarthestStroll)(dice_);
    Move(id, distance * std::cos(angle), distance * std::sin(angle));
  }

  void Move(int id, double x, double z) {
    Walker& walker = walkers_.at(id);
    walker.x = x;
    walker.z = z;
    TellOthers(id, Message::Moved, Describe(id, walker));
  }

  void TellOthers(int id, Message message, const Value& body) const {
    for (const Player& player : players_) {
      // Skips the walker itself and connections that have not logged in.
      if (player.id != id && walkers_.contains(player.id)) Send(player, message, body);
    }
  }

  /// False when the player has gone, or has sent what cannot be understood.
  bool Receive(Player& player) try {
    // Zero means that the peer has closed, a negative size that the read failed.
    const ssize_t size = read(player.socket, player.stream.Prepare(kReadSize).data(), kReadSize);
    if (size <= 0) return false;
    player.stream.Submit(size);
    player.messages.CutFrames(player.stream);
    // One read can complete several frames, or none.
    for (Bytes buffer; player.messages.MessageCount() > 0;) Handle(player, player.messages.PopBuffer(buffer));
    // What is left is the start of a frame that has yet to come.
    if (const ByteView rest = player.stream.GetPayload(); rest.size() >= sizeof(uint32_t)) {
      const auto length = ByteReader(rest).Read<uint32_t>();
      if (length > kLargestMessage) throw DataError("it announced a message of {0} bytes", length);
    }
    return true;
  } catch (const std::exception& error) {
    // Whatever one player's message throws costs only that player the connection.
    Log::Error(Format("player {0}: {1}", player.id, error.what()));
    return false;
  }

  void Handle(const Player& player, ByteView payload) {
    const bool isLoggedIn = walkers_.contains(player.id);
    // The first message must be Login, and each later one Walk.
    if (GetMessageId(payload) != static_cast<uint16_t>(isLoggedIn ? Message::Walk : Message::Login)) {
      throw DataError("unexpected message");
    }
    const Value body = Value::FromJson(std::string(payload.begin() + sizeof(Message), payload.end()));
    if (!isLoggedIn) {
      const std::string name = body["name"].AsText();
      // Sent before the newcomer is added, so that the list does not include the newcomer.
      for (const auto& [id, walker] : walkers_) Send(player, Message::Moved, Describe(id, walker));
      walkers_[player.id] = {name, "hero"};
      Log::Info(Format("{0} has logged in", name));
    }
    // Serves both messages; after a login this Moved is how the others learn of the newcomer. If a
    // coordinate is unusable, Receive returns false and Drop removes the walker again.
    Move(player.id, body["x"].AsNumber(), body["z"].AsNumber());
  }

  std::list<Player>::iterator Drop(std::list<Player>::iterator player) {
    close(player->socket);
    // erase returns 0 for a player who never logged in, and whom the others were never told about.
    if (walkers_.erase(player->id)) TellOthers(player->id, Message::Left, Value::Record{{"id", player->id}});
    return players_.erase(player);
  }

  // Non-blocking, so accept cannot hang when a connection vanishes after poll has reported it.
  const int listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  // A list, so that erasing one player leaves the iterators to the others valid.
  std::list<Player> players_;
  /// By id: the villagers, from 0, and the players who have logged in.
  std::map<int, Walker> walkers_;
  int nextId_ = 0;
  double nextStroll_ = 0;
  // Keeps its default seed, so the draws come in the same sequence at each start.
  std::mt19937 dice_;
};

GameServer::GameServer(int port) : state_(std::make_unique<State>()) { state_->Listen(port); }
GameServer::~GameServer() = default;

int GameServer::GetPort() const { return state_->port; }

void GameServer::Run() {
  for (;;) state_->Step();
}

}  // namespace tavrine
