/*
 * Passes framed packets over a local socket, with at most one read and one write in flight. Start
 * begins a read that renews itself after each chunk; Send queues a copy and starts a write if none
 * is running, and each finished write takes whatever was queued meanwhile. Pending operations hold
 * a shared_ptr to the link, so one must own it before Start or Send. Nothing here locks, so calls
 * and completions must not overlap on different threads.
 */
#include "server/relay_link.h"

#include "framework/net/receive_framing.h"

namespace sinkhole::server {

RelayLink::RelayLink(Socket socket, Handlers handlers)
    : socket_(std::move(socket)), handlers_(std::move(handlers)), buffer_(16384) {}

void RelayLink::Start() { Read(); }

void RelayLink::Read() {
  socket_.async_read_some(
      asio::buffer(buffer_), [self = shared_from_this()](const asio::error_code& ec, size_t n) {
        if (self->closed_) return;
        if (ec) {
          self->Closed(ec == asio::error::eof ? "closed" : ec.message());
          return;
        }
        // A read may end in the middle of a message, so bytes are gathered in cache_ before
        // framing.
        self->cache_.insert(self->cache_.end(), self->buffer_.begin(),
                            self->buffer_.begin() + static_cast<long>(n));
        const auto framed = vorn::TakeMessages(self->cache_, [&](std::span<const uint8_t> m) {
          // A handler may call Close, so closed_ is tested again for each message of the same
          // chunk.
          if (!self->closed_ && self->handlers_.onMessage) self->handlers_.onMessage(m);
        });
        if (framed.broken) {
          self->Closed("a message no packet can be, of " + std::to_string(framed.badLength) + " bytes");
          return;
        }
        if (!self->closed_) self->Read();
      });
}

void RelayLink::Send(const vorn::SWritePacket& packet) {
  if (closed_ || closing_ || writeBroken_) return;
  queuedBytes_ += packet.dataBuffers.size();
  queue_.push_back(packet.dataBuffers);
  if (writing_.empty()) Write();
}

void RelayLink::Write() {
  if (queue_.empty()) {
    if (closing_) Close();
    return;
  }
  // writing_ must keep these bytes unchanged until the write completes, as asio reads them in
  // place; Send adds to queue_ meanwhile.
  writing_.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
  queue_.clear();
  std::vector<asio::const_buffer> buffers;
  for (const auto& b : writing_) buffers.push_back(asio::buffer(b));
  asio::async_write(socket_, buffers, [self = shared_from_this()](const asio::error_code& ec, size_t) {
    // Bytes in flight count as queued until their write has ended, well or not.
    for (const auto& b : self->writing_) self->queuedBytes_ -= b.size();
    self->writing_.clear();
    if (self->closed_) return;
    if (ec) {
      // The other end is going; what it sent before it went is still to be read, up to its close.
      self->writeBroken_ = true;
      self->queue_.clear();
      self->queuedBytes_ = 0;
      if (self->closing_) self->Close();
      return;
    }
    self->Write();
  });
}

void RelayLink::CloseWhenSent() {
  closing_ = true;
  if (writeBroken_) {
    Close();
  } else if (writing_.empty()) {
    // With nothing in flight, Write finds the queue empty and closes; otherwise the completion of
    // the running write gets there.
    Write();
  }
}

void RelayLink::Close() {
  if (closed_) return;
  // The handlers stay: one may be running now. They are not called again.
  closed_ = true;
  asio::error_code ignored;
  socket_.shutdown(Socket::shutdown_both, ignored);
  socket_.close(ignored);
}

void RelayLink::Closed(const std::string& why) {
  auto onClosed = std::move(handlers_.onClosed);
  Close();
  // Runs last, with closed_ already set, so a Send from inside it does nothing.
  if (onClosed) onClosed(why);
}

}  // namespace sinkhole::server
