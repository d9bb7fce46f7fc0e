#pragma once
// Reading a file that has a size limit. QIODevice::read(limit) sets the whole limit aside
// before it reads a byte, whatever the file holds (megabytes for the user archive, on every
// login); this takes what is there, a block at a time, and never more than the limit.

#include <QByteArray>
#include <QIODevice>

namespace velmaro {

// Up to `limit` bytes from the device's current position: fewer when it ends (or fails)
// first. A read error is not told here: the caller asks the device for it afterwards, as
// after QIODevice::read.
QByteArray readAtMost(QIODevice& device, qint64 limit);

}  // namespace velmaro
