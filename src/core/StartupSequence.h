#pragma once
// The program's start-up ("Main"), in its fixed order: refuse a second running copy, set
// the program-wide state, locate the settings file, choose the language, write the
// version and first-run keys, load the message table, read the command-line switches and
// settings flags, load the injector constants, fill the ECU memory map, show the splash
// modally, then the main window (and in test-jig mode the sensors window).
//
// The steps that need windows or higher subsystems are hooks, so tests run the sequence
// without them and Main (src/app) plugs in the real ones.

#include <QString>
#include <functional>

namespace velmaro {

struct AppContext;
class SingleInstance;

class StartupSequence {
public:
    enum class Result {
        Started,           // every step ran: the main window is up
        AlreadyRunning,    // another copy runs: nothing was shown or touched
        SettingsNotFound,  // the settings file is missing: a box named it
        BadSetting,        // a numeric setting could not be converted: a box named it
    };

    struct Hooks {
        std::function<void(AppContext&)> fillMemoryMap;   // ECU memory map's cell and width tables
        std::function<void(AppContext&)> showSplash;      // frmSplash, modal: returns when it closed
        std::function<void(AppContext&)> showMainWindow;  // frmMDImain
        std::function<void(AppContext&)> showSensors;     // frmSensori, in test-jig mode only
    };

    StartupSequence(AppContext& ctx, SingleInstance& instance, Hooks hooks);

    // Runs the steps; commandLine is the whole command line as one text.
    Result run(const QString& commandLine);

    // The exit status for a result that ends the program at once (0 for a second copy).
    static int exitCode(Result r);

    // "Ver. 2.22.0": the program's own version.
    static QString versionText();
    static constexpr int kVersionMajor = VELMARO_VERSION_MAJOR;
    static constexpr int kVersionMinor = VELMARO_VERSION_MINOR;
    static constexpr int kVersionRevision = VELMARO_VERSION_PATCH;

    // The switch search: case-insensitive, anywhere in the command line.
    static bool hasSwitch(const QString& commandLine, const QString& sw);

private:
    void readJigLimits();
    void deletePlaceholders();

    AppContext& ctx_;
    SingleInstance& instance_;
    Hooks hooks_;
};

}  // namespace velmaro
