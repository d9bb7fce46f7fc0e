#pragma once
// The windows that follow the engine, as the polling tick and the live panel reach
// them: by window name through the FormRegistry, each only while that window is open.
// A window that takes part offers exactly these Qt slots, properties and named child
// objects (objectName); nothing else of it is used here.
//
//   frmVettoriMoltInj   slot  MuoviCursoreVettoriInj()
//                             moves the live RPM column; sets ProgramState::ColonnaCursore (1..10)
//   frmMappe            slot  MuoviCursoreMappa()
//                             moves the live cell; sets ProgramState::RigaCursore (1..8) and
//                             ColonnaCursore (1..10) and its own XCellaAtt / YCellaAtt
//                       slot  RefreshLiveMappa(float vMoltQuoz2, int X, int Y)
//                             its live boxes and suggestion; X, Y = the tick's cursor
//   frmTaraturaAvanzata slot  PassoAcquisizioneAvanzata()   (older name AcquisisciTaraturaAvanzata,
//                             used when the first is missing) the sampling step; may overwrite
//                             RigaCursore / ColonnaCursore with its grid levels 1..4
//                       child QLineEdit "txtTbenz"          live petrol time, written by the panel
//   frmTaratura         slot  ControllaStatoTaratura()      the guided calibration's poll, every
//                             linked tick while ProgramState::TaraturaInCorso
//                       child VbTimer "tmrToComTar"         its communication time-out, armed at
//                             5000 ms by the tick's link indication
//   frmDataLogger       property bool SensTrack, slot EsecChart()
//                             fed from ProgramState::DatiLogger while SensTrack is true
//   frmParametriECU     children "cmbGplMetano", "lblGplMetano"  hidden when the ECU software
//                             has no LPG/CNG choice
//   frmSensori          child "txtSW_VERSION_S" (a "text" property)  ECU software in test-jig mode
// The wait notice is the program's one progress window (core/frmProgress.h), used
// through its own class; only its name is kept here, for closing it whoever opened it.

#include <QString>
#include <initializer_list>

class QObject;

namespace velmaro {

class FormRegistry;

namespace hooks {

inline const QString frmVettoriMoltInj = QStringLiteral("frmVettoriMoltInj");
inline const QString frmMappe = QStringLiteral("frmMappe");
inline const QString frmTaraturaAvanzata = QStringLiteral("frmTaraturaAvanzata");
inline const QString frmTaratura = QStringLiteral("frmTaratura");
inline const QString frmDataLogger = QStringLiteral("frmDataLogger");
inline const QString frmParametriECU = QStringLiteral("frmParametriECU");
inline const QString frmSensori = QStringLiteral("frmSensori");
inline const QString frmProgress = QStringLiteral("frmProgress");

// Calls the first of these argument-less slots the open window offers; false when the
// window is not open or offers none of them.
bool callSlot(const FormRegistry& forms, const QString& window, std::initializer_list<const char*> names);

// frmMappe.RefreshLiveMappa(unit, X, Y); false when the editor is not open.
bool callRefreshLiveMappa(const FormRegistry& forms, float vMoltQuoz2, int X, int Y);

// A named child object of an open window, or nullptr.
QObject* childOf(const FormRegistry& forms, const QString& window, const QString& child);

}  // namespace hooks
}  // namespace velmaro
