/*
 * Packs a cell request into the nine-byte frame and picks a reply off the tail of the receive
 * buffer, both using the same checksum helper.
 */
#include "ecu_link/FrameEcu.h"

namespace velmaro {

void CostruisciFrame(FrameBytes& frame, int cell, const QByteArray& data, int command)
{
    // Command 1 on cell 412 gives 1436, sent as low byte 156 and high byte 5.
    const auto word = static_cast<std::uint16_t>(command * 1024 + cell);
    frame[0] = FrameStart;
    frame[1] = word % 256;
    frame[2] = word / 256;
    if (!data.isEmpty()) {
        for (int i = 0; i < 4; ++i)
            frame[3 + i] = i < data.size() ? static_cast<std::uint8_t>(data[i]) : 0;
    }
    // Comes after bytes 1 to 6 are final, since it sums them.
    frame[7] = frameChecksum(frame);
    frame[8] = FrameEnd;
}

QByteArray frameToBytes(const FrameBytes& frame)
{
    QByteArray out(FrameLength, '\0');
    for (int i = 0; i < FrameLength; ++i) out[i] = static_cast<char>(frame[i] & 0xFF);
    return out;
}

FrameParse takeFrameFromEnd(QByteArray& buffer, FrameBytes& received)
{
    const auto n = buffer.size();
    if (n < FrameLength) return FrameParse::None;
    if (static_cast<std::uint8_t>(buffer[n - 1]) != FrameEnd) return FrameParse::None;
    if (static_cast<std::uint8_t>(buffer[n - FrameLength]) != FrameStart) return FrameParse::None;
    for (int i = 0; i < FrameLength; ++i)
        received[i] = static_cast<std::uint8_t>(buffer[n - FrameLength + i]);
    // Bytes ahead of the frame are dropped with it.
    buffer.clear();
    return frameChecksum(received) == received[7] ? FrameParse::Valid : FrameParse::BadChecksum;
}

}  // namespace velmaro
