#pragma once
// Texts of the login window and the user-archive editor: window captions by their
// language key and message-box texts by their message-table key.
//
// STAND-IN, to be replaced: until the settings-file layer and the message table are
// in place these return the windows' own stored captions and built-in Italian
// message texts. Only this file and its .cpp change when they land.

#include <QString>

namespace velmaro {

struct AppContext;

// The caption under the language key (e.g. "frmLoginCaption"); `stored` is the
// window's own caption.
QString userCaption(AppContext& ctx, const QString& key, const QString& stored);

// The message-table text of a key such as "iniMESS_ERRPASSW" or "iniINT_ERRPASSW".
QString userMessage(AppContext& ctx, const QString& key);

}  // namespace velmaro
