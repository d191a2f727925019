#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/online/protocol.h"

namespace sinkhole::server {

using Duration = std::chrono::steady_clock::duration;

// Everything the front holds a client to, and where it runs its matches.
struct ServerSettings {
  std::string address = online::kDefaultAddress;
  uint16_t port = online::kDefaultPort;  // 0: any free port (the one taken is printed)
  // The program that runs one match: started as `matchBinary --match FD`. Empty: no match is hosted.
  std::string matchBinary;
  std::string build = "sinkhole-server";

  int maxClients = 512;
  int connectionsPerAddress = 8;
  // A match starts with this many people waiting (0: as many as its kind has
  // seats), or once the first of them has waited fillWait; bots take the rest.
  int peoplePerMatch = 0;
  Duration fillWait = std::chrono::seconds(3);

  Duration helloDeadline = std::chrono::seconds(5);
  Duration idleTimeout = std::chrono::seconds(30);   // a client that says nothing for so long is gone
  Duration writeStall = std::chrono::seconds(10);    // a client that takes nothing for so long is gone
  Duration closeGrace = std::chrono::seconds(2);     // for a farewell to get out
  Duration stopDeadline = std::chrono::seconds(10);  // for matches to give their results when stopping

  // Messages a client may send: so many a second, with bursts of up to messageBurst.
  double messagesPerSecond = 100;
  int messageBurst = 200;
  // What may wait to go to one client beside its latest snapshot.
  size_t sendQueueBytes = 256 * 1024;
  // The kernel's buffer for each client: small, so that a slow link holds
  // fresh snapshots rather than seconds of stale ones (0: the system's).
  int socketSendBuffer = 32 * 1024;
};

// The command line of sinkhole-server.
struct ServerOptions {
  ServerSettings settings;
  std::optional<int> matchFd;  // --match FD: run one match over the socket FD (what the front starts)
  bool help = false;
};

// Nothing, with why in `error`, for a command line that cannot be run.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& error);
std::string ServerUsage();

}  // namespace sinkhole::server
