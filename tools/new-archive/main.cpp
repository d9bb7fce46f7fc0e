// new-archive <schema.sql> <archive>: makes an empty map archive from its schema file
// when no file is at <archive>. Every build runs it for the program folder; an archive
// that is there (the technician's own, with its rows) is never opened or replaced.
#include "archive/ArchiveSchema.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: new-archive <schema.sql> <archive>\n");
        return 2;
    }
    const auto made = velmaro::archive_schema::createWhenMissing(args[1], args[2]);
    if (!made.error.isEmpty()) {
        std::fprintf(stderr, "new-archive: %s\n", qPrintable(made.error));
        return 1;
    }
    if (made.created) std::printf("new-archive: made the empty archive %s\n", qPrintable(args[2]));
    return 0;
}
