#pragma once
// The online score exchange with the score server (a version check, then the
// submission of a new high score) and the addresses of the web pages the game
// opens in the browser. All of them are on one host, a build setting, over
// plain HTTP on the default port.

#include "platform/http_client.h"
#include "platform/message_box.h"

#include <cstdint>
#include <string>

extern const char ScoreServerHost[];
extern const char VersionCheckUrl[]; // http://host/cgi/version.pl?version&prg=Halvorne
extern const char ScoreSubmitUrl[];  // http://host/cgi/version.pl?hs&prg=Halvorne&inf=
extern const char OnlineTableUrl[];  // http://host/cgi/version.pl?prg=Halvorne&show&type=0
extern const char HomePageUrl[];     // http://host/

// Asks the server for its version; when the reply begins with "OK", sends the
// result (the name as in Edit2, the score, the country as in Edit1) encoded in
// the submission address through the same client. When the version request
// fails or its reply does not begin with "OK", shows "Can't connect to
// server!" and sends nothing. Never throws; what the submission gets back is
// not looked at. Blocks until both requests have ended, each bounded by the
// client's time-outs.
void SubmitScoreOnline(IHttpClient& http, IMessageBox& messages, const std::string& playerName,
                       std::int32_t score, const std::string& country);
