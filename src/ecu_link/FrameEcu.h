#pragma once
// The 9-byte ECU frame, the same in both directions:
//   F5 | word low | word high | data 0..3 (least significant first) | checksum | 5F
// word = command * 1024 + cell; checksum = (bytes 1..6) mod 256.
// Plain logic without a port: building a request and recognising a reply at the end
// of the receive buffer.

#include <QByteArray>
#include <array>
#include <cstdint>

namespace velmaro {

constexpr std::uint8_t FrameStart = 0xF5;
constexpr std::uint8_t FrameEnd = 0x5F;
constexpr int FrameLength = 9;
constexpr int CmdLettura = 0;         // read a cell
constexpr int CmdScrittura = 1;       // write a cell
constexpr int CmdPresenza = 2;        // presence check
constexpr int CmdFineSessione = 3;    // end of session
constexpr int CmdAck = 4;             // acknowledge, only in the ECU's replies

// Elements 0..8 hold a frame; 9 and 10 are never written and stay 0.
using FrameBytes = std::array<std::int16_t, 11>;

// Fills frame 0..8 for (cell, data, command); the word keeps its low 16 bits. The cell
// operations of ConnSeriale never build a word outside cells 0..1023 and commands 0..31
// (they fail without sending); a caller that builds frames by hand checks for itself. Empty data leaves bytes 3..6 as they
// are, so the previous request's data bytes go out again (the ECU sees exactly that);
// otherwise bytes 3..6 are the data's first four bytes, 0 where it has none.
void CostruisciFrame(FrameBytes& frame, int cell, const QByteArray& data, int command);

// The nine bytes of frame 0..8 as one byte string.
QByteArray frameToBytes(const FrameBytes& frame);

// The cell word of a frame (bytes 1 and 2), unsigned.
inline std::uint16_t frameWord(const FrameBytes& f)
{
    return static_cast<std::uint16_t>(f[2] * 256 + f[1]);
}

// Checksum of bytes 1..6.
inline std::uint8_t frameChecksum(const FrameBytes& f)
{
    return static_cast<std::uint8_t>((f[1] + f[2] + f[3] + f[4] + f[5] + f[6]) & 0xFF);
}

enum class FrameParse { None, Valid, BadChecksum };

// The receive rule: a frame is recognised only when the buffer ends in 5F, holds at
// least 9 bytes and the ninth byte from the end is F5. Then the last nine bytes go into
// `received` 0..8 and the buffer is emptied, whatever the checksum. Otherwise the buffer
// and `received` stay unchanged.
FrameParse takeFrameFromEnd(QByteArray& buffer, FrameBytes& received);

}  // namespace velmaro
