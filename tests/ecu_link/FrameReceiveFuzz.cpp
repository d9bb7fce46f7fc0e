/*
 * Feeds the same chunks to a ConnSeriale and to a small independent model of the receive rule, and
 * returns a message at the first difference. In bootloader mode the model only accumulates text;
 * otherwise expectChunk predicts the buffer, frame and checksum verdict. Link and model both last
 * for the whole input, so bytes left by one chunk count in the next. A request built from the
 * input's tail is then parsed back.
 */
#include "ecu_link/FrameReceiveFuzz.h"

#include "core/ProgramState.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"

namespace velmaro {

namespace {
// What the receive rule must leave, computed from first principles.
struct Expected {
    QByteArray buffer;
    bool valid = false;
    QByteArray frame;  // last frame taken, empty before the first
};

void expectChunk(Expected& e, const QByteArray& chunk)
{
    e.buffer += chunk;
    const auto n = e.buffer.size();
    // The size test comes first because at(n - 9) needs nine bytes.
    const bool endsFrame = n >= 9 && quint8(e.buffer.at(n - 1)) == 0x5F && quint8(e.buffer.at(n - 9)) == 0xF5;
    if (!endsFrame) {
        e.buffer = e.buffer.right(4096);
        return;
    }
    e.frame = e.buffer.right(9);
    int sum = 0;
    for (int i = 1; i <= 6; ++i) sum += quint8(e.frame.at(i));
    // For F5B901C7010000825F the sum is 185 + 1 + 199 + 1 = 386, and 386 % 256 = 130 = 0x82, so it
    // is valid.
    e.valid = (sum % 256) == quint8(e.frame.at(7));
    e.buffer.clear();
}
}  // namespace

std::string fuzzFrameReceive(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return {};
    ProgramState state;
    EcuImage image;
    ConnSeriale link(state, image);
    const bool boot = data[0] & 1;
    const bool consume = data[0] & 2;
    state.ModoBootLoader = boot;
    QByteArray handed;
    link.setBootLoaderHandler([&](QByteArray& buffer) {
        handed = buffer;
        if (consume) buffer.clear();
    });

    Expected e;
    std::size_t pos = 1;
    while (pos < size) {
        // A length beyond the input is cut to what remains; pos < size keeps the subtraction from
        // wrapping.
        const std::size_t len = std::min<std::size_t>(data[pos], size - pos - 1);
        const QByteArray chunk(reinterpret_cast<const char*>(data + pos + 1), static_cast<qsizetype>(len));
        pos += 1 + len;
        if (boot) {
            e.buffer += chunk;
            link.receiveChunk(chunk);
            if (handed != e.buffer) return "bootloader handler did not get the whole accumulated text";
            if (consume) e.buffer.clear();
            if (link.BufferRicezione != e.buffer) return "bootloader buffer not kept as the handler left it";
            if (link.RispostaValida) return "a frame was parsed in bootloader mode";
            continue;
        }
        expectChunk(e, chunk);
        link.receiveChunk(chunk);
        if (link.BufferRicezione != e.buffer) return "receive buffer differs from the rule";
        // Until a first frame is taken, the model has no frame or verdict to compare.
        if (!e.frame.isEmpty()) {
            if (frameToBytes(link.FrameRicevuto) != e.frame) return "wrong frame taken from the buffer";
            if (link.RispostaValida != e.valid) return "checksum verdict differs";
        }
        if (link.FrameRicevuto[9] != 0 || link.FrameRicevuto[10] != 0) return "elements 9 and 10 were written";
    }

    // A request built from the input parses back as itself.
    if (size >= 8) {
        const std::uint8_t* t = data + size - 7;
        const int cell = (t[0] | (t[1] << 8)) & 0x3FF;
        const int command = t[2] & 0x1F;
        // Bits 5 and 6 of t[2] choose the payload: both clear gives none, otherwise the last four
        // input bytes.
        const QByteArray payload(reinterpret_cast<const char*>(t + 3), t[2] >> 5 & 3 ? 4 : 0);
        FrameBytes sent = link.FrameInvio;
        CostruisciFrame(sent, cell, payload, command);
        QByteArray buffer = frameToBytes(sent);
        FrameBytes back{};
        if (takeFrameFromEnd(buffer, back) != FrameParse::Valid) return "a built request does not parse as valid";
        if (frameWord(back) != command * 1024 + cell) return "the cell word does not survive the round trip";
    }
    return {};
}

}  // namespace velmaro
