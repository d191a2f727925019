#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The byte image of one message of the game-server protocol: a fixed 28-byte
// header (version, total length, sequence, message id, sub-command, source
// and destination ids) followed by the body. Integers travel big-endian.
class SPacket {
 public:
  static constexpr int32_t PACKET_HEAD = 28;
  static constexpr int32_t PACKET_VER = 2;
  static constexpr int32_t PACKET_LEN = 4;
  static constexpr int32_t PACKET_SEQ = 2;
  static constexpr int32_t PACKET_CMD = 2;
  static constexpr int32_t PACKET_SUBCMD = 2;
  static constexpr int32_t PACKET_SRCID = 8;
  static constexpr int32_t PACKET_DESID = 8;

  // Source and destination ids stamped into every new outgoing header.
  static inline int32_t srcid = 0;
  static inline int32_t desid = 0;

  // A copy of `bytes`; PacketLen is their count.
  explicit SPacket(std::span<const uint8_t> bytes);
  // An empty image for the message `mesgId`.
  explicit SPacket(int16_t mesgId);

  std::vector<uint8_t> PacketBytes() const { return dataBuffers; }
  void AddData(std::span<const uint8_t> bytes);
  // Rewrites the length field (offsets 2..5) with the image size, once the
  // image is long enough to hold it.
  void ChangePocketLen();

  bool HostToNetwork = true;
  std::vector<uint8_t> dataBuffers;

  int16_t Version = 0;
  int32_t PacketLen = 0;
  int16_t Seq = 0;
  int16_t MesgId = 0;
  int16_t SubCommand = 0;
  int64_t Srcid = 0;
  int64_t Desid = 0;
  std::vector<uint8_t> Body;

 protected:
  // Order conversion of one integer, as HostToNetwork asks.
  template <class T>
  T Convert(T value) const;
};

// Builds an outgoing message field by field. A write that would take the
// image past LenLimit is refused with an error line and leaves the packet as
// it was, so the message stays well-formed without that field.
class SWritePacket : public SPacket {
 public:
  static constexpr int32_t LenLimit = 20480;

  explicit SWritePacket(int16_t id);

  void WriteByte(uint8_t value);
  void WriteBytes(std::span<const uint8_t> bytes);
  void WriteShort(int16_t value);
  void WriteInt(int32_t value);
  void WriteInt64(int64_t value);
  void WriteBoolean(bool value);
  void WriteString(std::string_view text);
  // A missing text goes out as the empty string.
  void WriteString(const char* text) { WriteString(std::string_view(text ? text : "")); }

 private:
  template <class T>
  void WriteValue(T value, const char* failure);
  bool Fits(size_t count) const {
    return static_cast<int64_t>(PacketLen) + static_cast<int64_t>(count) <= LenLimit;
  }
};

// Parses a received message. The constructor reads the header and the body;
// from then on the declared length bounds every read. A read outside it logs
// and yields a neutral value (0, false, empty text, no bytes). Bytes that the
// header declares but that never arrived are never read: such a packet is
// Malformed() and reads past the received bytes fail the same way.
class SReadPacket : public SPacket {
 public:
  explicit SReadPacket(std::span<const uint8_t> bytes);

  uint8_t ReadByte();
  std::optional<std::vector<uint8_t>> ReadBytes(int32_t len);
  int16_t ReadShort();
  int32_t ReadInt();
  int64_t ReadInt64();
  bool ReadBoolean();
  std::string ReadString();

  // Moves the cursor to the first body byte, for the typed readers.
  void SeekBody() { curPos = PACKET_HEAD; }
  // The declared length is shorter than the header or longer than the bytes received.
  bool Malformed() const { return malformed_; }

  int32_t curPos = 0;

 private:
  bool Fits(int64_t count) const;
  template <class T>
  T ReadValue(const char* failure);

  bool malformed_ = false;
};

}  // namespace vorn
