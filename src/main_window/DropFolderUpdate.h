#pragma once
// Manuals and standard map sets arrive from outside the program in three drop folders
// at the drive root. One DropFolderUpdate per folder: on each tick of its timer it moves
// every ordinary file of the folder into its target folder under the program folder,
// then removes the drop folder; a folder that cannot be removed is retried every second.

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

namespace velmaro {

struct AppContext;
class Dialogs;
class Paths;
class VbTimer;

// The progress window as the map-set updates drive it: opened with the bar from 0 to
// `max` at 1, raised as files are moved, closed at the end.
class DropProgress {
public:
    virtual ~DropProgress() = default;
    virtual void open(const QString& status, int max, int value) = 0;
    virtual void setValue(int value) = 0;
    virtual void close() = 0;
};

class DropFolderUpdate {
public:
    static constexpr int kWaitingMs = 7000;  // looking for the drop folder
    static constexpr int kRetryMs = 1000;    // the last removal of the drop folder failed

    struct Route {
        QString dropFolder;  // "c:\Quor_Temp_Cng"
        QString target;      // "\CNGMaps\StandardMaps\"
        bool withProgress;   // map sets show the progress window
    };
    static const Route Manuals;
    static const Route MappeCng;
    static const Route MappeGpl;

    // progress: null for the manuals, or when nothing is to be shown.
    // progressText: the status line of the progress window, read when it opens.
    DropFolderUpdate(const Route& route, const Paths& paths, Dialogs& dialogs, VbTimer& timer,
                     DropProgress* progress = nullptr, std::function<QString()> progressText = {});

    // One tick of the timer.
    void Tick();

    QString dropFolderPath() const;
    QString targetFolderPath() const;

private:
    void reportOnce(const QString& source, int number, const QString& description);

    Route route_;
    const Paths& paths_;
    Dialogs& dialogs_;
    VbTimer& timer_;
    DropProgress* progress_;
    std::function<QString()> progressText_;
    // Files whose failed move has been reported: kept in the folder and retried every
    // second, without a box each time. Forgotten once the folder is gone.
    QSet<QString> reported_;
};

// The three updates of the main window, each on its timer (a child of the window that
// owns the timers); the progress window is the program's one.
class DropFolderUpdates : public QObject {
public:
    DropFolderUpdates(AppContext& ctx, VbTimer& manuali, VbTimer& mappeCng, VbTimer& mappeGpl,
                      QObject* parent);
    ~DropFolderUpdates() override;

private:
    std::unique_ptr<DropProgress> progress_;
    std::unique_ptr<DropFolderUpdate> manuali_, cng_, gpl_;
};

}  // namespace velmaro
