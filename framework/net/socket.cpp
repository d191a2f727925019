#include "framework/net/socket.h"

#include <algorithm>
#include <asio.hpp>
#include <optional>
#include <thread>

#include "framework/net/net_mgr.h"
#include "framework/net/receive_framing.h"

namespace vorn {
namespace {

// Stream reads take what is there in small pieces; a datagram must fit whole
// (the largest one IPv4 carries), or the kernel cuts it without a word.
constexpr size_t kStreamReadSize = 1024;
constexpr size_t kDatagramReadSize = 65536;

bool PortInRange(int32_t port) { return port >= 0 && port <= 65535; }

void WriteAt(Log::LEVEL level, const std::string& text) {
  switch (level) {
    case Log::LEVEL::debug:
      Log::Debug(text);
      break;
    case Log::LEVEL::info:
      Log::Info(text);
      break;
    case Log::LEVEL::warning:
      Log::Warning(text);
      break;
    case Log::LEVEL::error:
      Log::Error(text);
      break;
    case Log::LEVEL::except:
      Log::Except(text);
      break;
    default:
      Log::Critical(text);
      break;
  }
}

// The first IPv4 address of `host`, or nothing.
template <class Protocol>
std::optional<typename Protocol::endpoint> Resolve(asio::io_context& io, const std::string& host,
                                                   int32_t port) {
  typename Protocol::resolver resolver(io);
  asio::error_code ec;
  // No address-configured filter: a machine with loopback only must still find 127.0.0.1.
  const auto results = resolver.resolve(Protocol::v4(), host, std::to_string(port),
                                        asio::ip::resolver_base::numeric_service, ec);
  if (ec || results.empty()) return std::nullopt;
  return results.begin()->endpoint();
}

}  // namespace

// The I/O thread and its context; every completion of this connection runs there.
struct SSocket::Io {
  asio::io_context context;
  asio::executor_work_guard<asio::io_context::executor_type> guard{context.get_executor()};
  std::thread thread{[this] { context.run(); }};

  ~Io() {
    guard.reset();
    context.stop();
    thread.join();
  }
};

// One connection attempt and its operating-system socket. After creation it
// is touched on the I/O thread only, so the socket never sees two threads.
struct SSocket::Link {
  struct Outgoing {
    std::vector<uint8_t> bytes;
    int16_t mesgId;
  };

  Link(asio::io_context& io, SSocketType kind)
      : type(kind),
        tcp(io),
        udp(io),
        buffer(kind == SSocketType::tcp ? kStreamReadSize : kDatagramReadSize) {}

  asio::error_code Close() {
    closed = true;
    asio::error_code ec;
    if (tcp.is_open()) tcp.close(ec);
    if (udp.is_open()) udp.close(ec);
    return ec;
  }

  const SSocketType type;
  asio::ip::tcp::socket tcp;
  asio::ip::udp::socket udp;
  asio::ip::udp::endpoint _remoteIp;
  std::vector<uint8_t> buffer;
  std::deque<Outgoing> outbox;  // one write on the wire at a time keeps packets whole
  bool writing = false;
  bool closed = false;
};

SSocket::SSocket() : _io(std::make_unique<Io>()) {}

SSocket::~SSocket() {
  {
    std::lock_guard lock(_lock);
    _socket.reset();
  }
  // Stops and joins the I/O thread; no completion runs after this.
  _io.reset();
}

// ---- main loop ----

bool SSocket::Connect(const std::string& ip, int32_t port, std::function<void()> callBack) {
  if (IsConnect()) Disconnect();
  if (ip.empty() || !PortInRange(port)) {
    Log::Error("SSocket: Connect arge is error...");
    return false;
  }
  {
    std::lock_guard lock(_lock);
    _connectInfo.Ip = ip;
    _connectInfo.Port = port;
  }
  const auto endpoint = Resolve<asio::ip::tcp>(_io->context, ip, port);
  if (!endpoint) {
    Log::Error("SSocket: Connect DNS Error...");
    return false;
  }
  auto link = std::make_shared<Link>(_io->context, SSocketType::tcp);
  asio::error_code ec;
  link->tcp.open(asio::ip::tcp::v4(), ec);
  if (ec) {
    Log::Error("SSocket: Connect start error...", ec.message());
    return false;
  }
  Log::Critical("SSocket: Begin connect to server:", ip, " port:", port);
  std::shared_ptr<Link> previous;
  {
    std::lock_guard lock(_lock);
    _socketType = SSocketType::tcp;
    _connectInfo.IsConnect = false;
    previous = std::exchange(_socket, link);
    ForgetSessionLocked();
  }
  CloseLink(std::move(previous));
  asio::post(_io->context, [this, link, to = *endpoint, callBack = std::move(callBack)]() mutable {
    link->tcp.async_connect(
        to, [this, link, callBack = std::move(callBack)](const asio::error_code& error) mutable {
          OnConnected(link, error ? error.message() : std::string(), std::move(callBack));
        });
  });
  return true;
}

bool SSocket::UDPConnect(const std::string& ip, int32_t port) {
  try {
    {
      std::lock_guard lock(_lock);
      _socketType = SSocketType::udp;
    }
    if (IsConnect()) Disconnect();
    // As for TCP: an empty host would resolve to this machine, which no caller means.
    if (ip.empty() || !PortInRange(port)) {
      Log::Error("SSocket: Connect arge is error...");
      return false;
    }
    {
      std::lock_guard lock(_lock);
      _connectInfo.Ip = ip;
      _connectInfo.Port = port;
    }
    const auto endpoint = Resolve<asio::ip::udp>(_io->context, ip, port);
    if (!endpoint) {
      Log::Error("SSocket: Connect DNS Error...");
      return false;
    }
    auto link = std::make_shared<Link>(_io->context, SSocketType::udp);
    link->_remoteIp = *endpoint;
    link->udp.open(asio::ip::udp::v4());
    // Connected, so the kernel takes datagrams from the server's address only.
    link->udp.connect(*endpoint);
    Log::Debug("UDPConnect:", endpoint->address().to_string(), ":", endpoint->port());
    std::shared_ptr<Link> previous;
    {
      std::lock_guard lock(_lock);
      _connectInfo.IsConnect = true;
      previous = std::exchange(_socket, link);
      ForgetSessionLocked();
    }
    CloseLink(std::move(previous));
    asio::post(_io->context, [this, link] {
      std::lock_guard lock(_lock);
      if (link == _socket) StartReceive(link);
    });
    return true;
  } catch (const std::exception& e) {
    Log::Error("UDPConnect Is Error...", e.what());
    std::lock_guard lock(_lock);
    _connectInfo.IsConnect = false;
    return false;
  }
}

void SSocket::ReConnect(std::function<void()> callBack) {
  const SConnectInfo info = ConnectInfo();
  if (SocketType() == SSocketType::tcp) {
    Connect(info.Ip, info.Port, std::move(callBack));
    return;
  }
  UDPConnect(info.Ip, info.Port);
  if (callBack) callBack();
}

void SSocket::Disconnect() {
  std::shared_ptr<Link> link;
  bool wasConnected = false;
  {
    std::lock_guard lock(_lock);
    link = std::exchange(_socket, nullptr);
    wasConnected = _connectInfo.IsConnect;
    _connectInfo.IsConnect = false;
    _ending.reset();
    _ended = false;
    ClearLocked();
  }
  if (link && wasConnected) Log::Critical("SSocket: 断开连接...");
  CloseLink(std::move(link));
}

bool SSocket::IsConnect() const {
  std::lock_guard lock(_lock);
  return _connectInfo.IsConnect;
}

void SSocket::SendMessage(SWritePacket packet) {
  std::lock_guard lock(_lock);
  _sendList.push_back(std::move(packet));
}

void SSocket::AddBlockMesg(std::span<const int32_t> ids) {
  std::lock_guard lock(_lock);
  _blockMesgIds.insert(_blockMesgIds.end(), ids.begin(), ids.end());
}

void SSocket::Clear() {
  std::lock_guard lock(_lock);
  ClearLocked();
}

// What the last session received never reaches the next one.
void SSocket::ForgetSessionLocked() {
  _ending.reset();
  _ended = false;
  _receiveCache.clear();
  _receiveList.clear();
  _receiveBlockList.clear();
}

void SSocket::ClearLocked() {
  _receiveCache.clear();
  _sendList.clear();
  _receiveList.clear();
  _receiveBlockList.clear();
}

void SSocket::Pump() {
  FlushNotes();
  if (IsConnect()) SendOne();
  // Only a session that ended on its own leaves messages while disconnected:
  // held-back ones that wait for blocking to end.
  DeliverOne(_receiveList, false);
  if (!SocketBlocking) DeliverOne(_receiveBlockList, true);
  EndWhenDelivered();
}

// A session that ended on its own is over for the main loop only once what it
// received before the end is delivered (held-back messages excepted while they
// are held), so that the connect, the messages and the end are told in order.
void SSocket::EndWhenDelivered() {
  // Every frame comes here: no lock while the session goes on.
  if (!_ended.load(std::memory_order_acquire)) return;
  std::optional<Note> ending;
  {
    std::lock_guard lock(_lock);
    if (!_ending || !_receiveList.empty() || (!SocketBlocking && !_receiveBlockList.empty())) return;
    ending = std::exchange(_ending, std::nullopt);
    _ended = false;
    _connectInfo.IsConnect = false;
    _socket.reset();
  }
  WriteAt(ending->level, ending->text);
}

void SSocket::FlushNotes() {
  std::deque<Note> notes;
  {
    std::lock_guard lock(_lock);
    notes.swap(_notes);
  }
  SayAll(notes);
}

void SSocket::SayAll(std::deque<Note>& notes) {
  for (Note& note : notes) {
    WriteAt(note.level, note.text);
    if (note.call) note.call();
  }
}

void SSocket::SendOne() {
  std::shared_ptr<Link> link;
  std::optional<SWritePacket> packet;
  {
    std::lock_guard lock(_lock);
    // An ended session keeps the queue for the next connection.
    if (_sendList.empty() || !_socket || _ending) return;
    packet.emplace(std::move(_sendList.front()));
    _sendList.pop_front();
    link = _socket;
  }
  asio::post(_io->context,
             [this, link, out = Link::Outgoing{packet->PacketBytes(), packet->MesgId}]() mutable {
               link->outbox.push_back(std::move(out));
               if (!link->writing) StartWrite(link);
             });
}

void SSocket::DeliverOne(std::deque<SReadPacket>& queue, bool blocked) {
  std::optional<SReadPacket> packet;
  size_t left = 0;
  std::deque<Note> notes;
  {
    std::lock_guard lock(_lock);
    if (queue.empty()) return;
    packet.emplace(std::move(queue.front()));
    queue.pop_front();
    left = queue.size();
    // The message's own receive line was queued with it: say it first.
    notes.swap(_notes);
  }
  SayAll(notes);
  if (blocked) Log::Critical("剩余阻塞协议数量：", left);
  Deliver(*packet);
}

void SSocket::Deliver(SReadPacket& packet) const {
  // A copy, so that a listener may replace itself while it runs.
  const auto listener =
      SocketType() == SSocketType::tcp ? SNetMgr::ReceiveCallBack : SUdpNetMgr::ReceiveCallBack;
  if (listener) listener(packet);
}

void SSocket::CloseLink(std::shared_ptr<Link> link) {
  if (!link) return;
  asio::post(_io->context, [this, link] {
    if (const asio::error_code ec = link->Close())
      Say(Log::LEVEL::error, "SSocket: 断开连接错误..." + ec.message());
  });
}

SConnectInfo SSocket::ConnectInfo() const {
  std::lock_guard lock(_lock);
  return _connectInfo;
}

SSocketType SSocket::SocketType() const {
  std::lock_guard lock(_lock);
  return _socketType;
}

size_t SSocket::SendListCount() const {
  std::lock_guard lock(_lock);
  return _sendList.size();
}

size_t SSocket::ReceiveListCount() const {
  std::lock_guard lock(_lock);
  return _receiveList.size();
}

size_t SSocket::ReceiveBlockListCount() const {
  std::lock_guard lock(_lock);
  return _receiveBlockList.size();
}

size_t SSocket::ReceiveCacheCount() const {
  std::lock_guard lock(_lock);
  return _receiveCache.size();
}

// ---- either thread ----

void SSocket::Say(Log::LEVEL level, std::string text, std::function<void()> call) {
  std::lock_guard lock(_lock);
  _notes.push_back(Note{level, std::move(text), std::move(call)});
}

// ---- I/O thread ----

void SSocket::OnConnected(const std::shared_ptr<Link>& link, const std::string& error,
                          std::function<void()> callBack) {
  std::lock_guard lock(_lock);
  // An attempt that a newer connect or a disconnect replaced counts as failed.
  if (!error.empty() || link != _socket) {
    if (!link->closed) link->Close();
    _notes.push_back(Note{Log::LEVEL::error, "SSocket:创建异步连接失败...", std::move(callBack)});
    return;
  }
  _connectInfo.IsConnect = true;
  _receiveCache.clear();
  _notes.push_back(Note{Log::LEVEL::critical, "SSocket:创建异步连接成功...", std::move(callBack)});
  StartReceive(link);
}

// Called with the lock held; completions never run inside the call that starts them.
void SSocket::StartReceive(const std::shared_ptr<Link>& link) {
  auto done = [this, link](const asio::error_code& ec, size_t count) { OnReceived(link, ec, count); };
  try {
    if (link->type == SSocketType::tcp) {
      link->tcp.async_read_some(asio::buffer(link->buffer), std::move(done));
    } else {
      link->udp.async_receive(asio::buffer(link->buffer), std::move(done));
    }
  } catch (const std::exception& e) {
    DropLocked(link, Log::LEVEL::error, std::string("ReciveAsyn: ") + e.what());
  }
}

void SSocket::OnReceived(const std::shared_ptr<Link>& link, const std::error_code& ec, size_t count) {
  std::lock_guard lock(_lock);
  // Closed by a disconnect or replaced by a newer connection: nothing more to read.
  if (link != _socket || link->closed || ec == asio::error::operation_aborted) return;
  const bool tcp = link->type == SSocketType::tcp;
  if (tcp && (ec == asio::error::eof || (!ec && count == 0))) {
    DropLocked(link, Log::LEVEL::critical, "SSocket: the server closed the connection...");
    return;
  }
  // A datagram the server's host refused (nothing listening yet) ends nothing.
  if (!tcp && ec == asio::error::connection_refused) {
    _notes.push_back(Note{Log::LEVEL::debug, "ReciveAsyn: " + ec.message(), {}});
    StartReceive(link);
    return;
  }
  if (ec) {
    DropLocked(link, Log::LEVEL::error, "ReciveAsyn: " + ec.message());
    return;
  }
  const std::span<const uint8_t> received(link->buffer.data(), count);
  const auto queue = [this](std::span<const uint8_t> bytes) { QueueLocked(bytes); };
  if (!tcp) {
    // A bad datagram is the sender's slip, not the end of the session.
    if (!TakeDatagram(received, queue)) {
      _notes.push_back(
          Note{Log::LEVEL::error,
               Concat("SSocket: a datagram of ", count, " bytes is not whole messages, dropped..."),
               {}});
    }
    StartReceive(link);
    return;
  }
  _receiveCache.insert(_receiveCache.end(), received.begin(), received.end());
  const FramingResult framed = TakeMessages(_receiveCache, queue);
  if (framed.broken) {
    DropLocked(
        link, Log::LEVEL::error,
        Concat("SSocket: packet length ", framed.badLength, " cannot be framed, connection dropped..."));
    return;
  }
  StartReceive(link);
}

void SSocket::QueueLocked(std::span<const uint8_t> bytes) {
  SReadPacket packet(bytes);
  const int16_t id = packet.MesgId;
  const size_t bodyLen = packet.Body.size();
  if (std::find(_blockMesgIds.begin(), _blockMesgIds.end(), id) != _blockMesgIds.end()) {
    _receiveBlockList.push_back(std::move(packet));
  } else {
    _receiveList.push_back(std::move(packet));
    const size_t limit = static_cast<size_t>(std::max(0, RecevBufferLimit.load()));
    while (_receiveList.size() > limit) _receiveList.pop_front();
  }
  _notes.push_back(Note{Log::LEVEL::critical, Concat(">>>收到协议【", id, "】 -- BodyLen:", bodyLen), {}});
}

// The session cannot go on: stop receiving, close the socket and forget the
// unframed bytes. Messages already framed stay queued, and the main loop
// tells the end after them.
void SSocket::DropLocked(const std::shared_ptr<Link>& link, Log::LEVEL level, std::string why) {
  _ending = Note{level, std::move(why), {}};
  _ended = true;
  _receiveCache.clear();
  link->Close();
}

void SSocket::StartWrite(const std::shared_ptr<Link>& link) {
  // A closed socket still takes the write and fails it, so a lost packet is logged.
  if (link->outbox.empty()) {
    link->writing = false;
    return;
  }
  link->writing = true;
  auto done = [this, link](const asio::error_code& ec, size_t count) {
    const Link::Outgoing sent = std::move(link->outbox.front());
    link->outbox.pop_front();
    if (ec) {
      Say(Log::LEVEL::error, "SSocket SendHandlerThread is error..." + ec.message());
    } else {
      Say(Log::LEVEL::critical, Concat("<<<发送协议【", sent.mesgId, "】 -- Packet Length:", count));
    }
    StartWrite(link);
  };
  const auto& front = link->outbox.front().bytes;
  if (link->type == SSocketType::tcp) {
    asio::async_write(link->tcp, asio::buffer(front), std::move(done));
  } else {
    link->udp.async_send_to(asio::buffer(front), link->_remoteIp, std::move(done));
  }
}

}  // namespace vorn
