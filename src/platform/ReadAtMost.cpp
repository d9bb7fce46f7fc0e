#include "platform/ReadAtMost.h"

#include <algorithm>

namespace velmaro {

QByteArray readAtMost(QIODevice& device, qint64 limit)
{
    constexpr qint64 kBlock = 64 * 1024;
    QByteArray out;
    // What a file says it holds is only a first guess at the room needed: it can grow or
    // shrink while it is read, and a sequential device says nothing.
    if (!device.isSequential()) out.reserve(std::clamp<qint64>(device.size() - device.pos(), 0, limit));
    while (out.size() < limit) {
        const qsizetype at = out.size();
        const qint64 want = std::min(kBlock, limit - at);
        out.resize(at + want);
        const qint64 got = device.read(out.data() + at, want);
        out.resize(at + std::max<qint64>(got, 0));
        if (got <= 0) break;
    }
    return out;
}

}  // namespace velmaro
