#pragma once
// Windows-style names of the program's files ("\VELMARO.INI", "\GPLMaps\StandardMaps\")
// and drive paths ("c:\Quor_Temp_Gpl") turned into paths on this machine.

#include <QString>

namespace velmaro {

class Paths {
public:
    // programFolder: the folder of the executable, without a trailing separator.
    // driveRoot: the folder that stands for the root of drive paths ("c:\X" -> driveRoot/X).
    Paths(QString programFolder, QString driveRoot);

    // From the running executable; the drive root from VELMARO_DRIVE_ROOT, else the home folder.
    static Paths fromEnvironment();

    // The program folder ("App.Path"), without a trailing separator.
    const QString& programFolder() const { return folder_; }
    const QString& driveRoot() const { return driveRoot_; }

    // "\VELMARO.INI" -> <program folder>/VELMARO.INI; "c:\Quor_Temp_Gpl" -> <drive root>/Quor_Temp_Gpl;
    // a name that is already a local absolute path is returned unchanged.
    // A trailing "\" stays a trailing "/".
    QString resolve(const QString& windowsName) const;

private:
    QString folder_;
    QString driveRoot_;
};

}  // namespace velmaro
