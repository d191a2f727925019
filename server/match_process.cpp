/*
 * Starts a match's process on one end of a socket pair and speaks to it over the other. Start
 * spawns the process, wraps the front's end in a RelayLink and sends the Setup; afterwards packets
 * for the seats go up to the owner and the owner's calls go down as relay messages. The end of a
 * match is learnt from the link closing, even after Kill, which only sends a signal. Nothing here
 * waits for the process: the owner has its Pid() for that.
 */
#include "server/match_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "server/relay.h"
#include "server/server_log.h"

extern char** environ;

namespace sinkhole::server {
namespace {

// The first number after the standard streams; the process is told it as the argument of --match.
constexpr int kChildFd = 3;

// Starts the process; 0 with `error` when it cannot be.
pid_t Spawn(const std::string& binary, int childFd, std::string& error) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  // The copy made here loses the close-on-exec flag, so it survives into the new program. Actions
  // run in the order they are added: with childFd at 7, 7 is copied to 3 and only then is
  // everything from 4 up closed.
  posix_spawn_file_actions_adddup2(&actions, childFd, kChildFd);
  // Not the listening socket nor any client's: only the process's own end.
  posix_spawn_file_actions_addclosefrom_np(&actions, kChildFd + 1);
  // A blocked signal stays blocked and an ignored one stays ignored in a new program, and the
  // server ignores SIGPIPE; the process starts with an empty mask and these signals at their
  // defaults.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (const int s : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // A group of its own: a Ctrl-C at the terminal reaches the front, which ends
  // the match with its result, and not the match behind its back.
  posix_spawnattr_setpgroup(&attributes, 0);
  // An attribute set above counts only if its flag is named here.
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  std::string path = binary, flag = "--match", fd = std::to_string(kChildFd);
  char* argv[] = {path.data(), flag.data(), fd.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns the error number itself and need not set errno.
  if (rc != 0) {
    error = "cannot start " + binary + ": " + std::strerror(rc);
    return 0;
  }
  return pid;
}

}  // namespace

std::unique_ptr<MatchProcess> MatchProcess::Start(asio::io_context& io, const std::string& binary,
                                                  const MatchSetup& setup, Owner& owner, std::string& error) {
  // fds[0] stays with the front, fds[1] goes to the process.
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    error = std::string("no socket pair for a match: ") + std::strerror(errno);
    return nullptr;
  }
  int childFd = fds[1];
  // Duplicated onto itself a descriptor would keep its close-on-exec flag.
  if (childFd == kChildFd) {
    childFd = ::fcntl(fds[1], F_DUPFD_CLOEXEC, kChildFd + 1);
    ::close(fds[1]);
  }
  // When the duplicate could not be made nothing is spawned, and the failure shares the path
  // below.
  const pid_t pid = childFd < 0 ? 0 : Spawn(binary, childFd, error);
  // The front must not keep the process's end open, or the link would never see the stream end
  // when the process exits.
  if (childFd >= 0) ::close(childFd);
  if (pid == 0) {
    ::close(fds[0]);
    if (error.empty()) error = "no descriptor for a match";
    return nullptr;
  }
  std::unique_ptr<MatchProcess> match(new MatchProcess(setup, pid, owner));
  RelayLink::Socket socket(io);
  asio::error_code ec;
  socket.assign(asio::local::stream_protocol(), fds[0], ec);
  // The handlers hold the object's address, which stays the same when the unique_ptr is handed to
  // the caller.
  MatchProcess* self = match.get();
  match->link_ = std::make_shared<RelayLink>(
      std::move(socket), RelayLink::Handlers{[self](std::span<const uint8_t> m) { self->OnMessage(m); },
                                             [self](const std::string& why) {
                                               if (!self->over_)
                                                 ServerWarning("match ", self->Id(), " failed: ", why);
                                               // Set before the owner is told, so that whatever it
                                               // sends from inside OnMatchEnded is dropped.
                                               self->ended_ = true;
                                               self->owner_.OnMatchEnded(*self);
                                             }});
  match->link_->Start();
  // Setup has to go first: a match process drops other messages until it has one.
  match->Send(RelaySetup(setup));
  return match;
}

MatchProcess::MatchProcess(const MatchSetup& setup, pid_t pid, Owner& owner)
    : setup_(setup), pid_(pid), owner_(owner) {}

MatchProcess::~MatchProcess() {
  if (link_) link_->Close();
}

void MatchProcess::OnMessage(std::span<const uint8_t> bytes) {
  auto decoded = DecodeRelay(bytes);
  if (!decoded || (decoded.message->id != RelayId::ToSeat && decoded.message->id != RelayId::MatchOver)) {
    ServerWarning("match ", Id(), " sent what a match never sends", decoded ? "" : ": ", decoded.error);
    // The owner hears of it later, through the link closing, as with any other end.
    Kill();
    return;
  }
  if (decoded.message->id == RelayId::MatchOver) {
    // Only noted: it makes the coming close a normal end instead of a failure.
    over_ = true;
    return;
  }
  owner_.OnToSeat(*this, decoded.message->seat, std::move(decoded.message->packet));
}

void MatchProcess::Send(const vorn::SWritePacket& packet) {
  if (ended_) return;
  link_->Send(packet);
  // A process that stops reading would let the queue grow without bound; past 1 MiB it is killed.
  if (link_->QueuedBytes() > kMaxQueuedBytes) {
    ServerWarning("match ", Id(), " takes nothing from the front: it is ended");
    Kill();
  }
}

void MatchProcess::FromSeat(uint8_t seat, std::span<const uint8_t> packet) {
  Send(RelayFromSeat(seat, packet));
}
void MatchProcess::SeatLeft(uint8_t seat) { Send(RelaySeatLeft(seat)); }
void MatchProcess::Finish() { Send(RelayFinish()); }

void MatchProcess::Kill() {
  // kill() with 0 would signal the front's own process group, and with -1 nearly every process it
  // may signal.
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

}  // namespace sinkhole::server
