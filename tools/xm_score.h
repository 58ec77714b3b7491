#pragma once
// A music score in text, turned into an XM module. The score holds the song's
// settings, its instruments (see tools/xm_instrument.h), its patterns and the
// order in which they play. The song always restarts at its first order.
//
//   title Menu theme          speed 6          bpm 84          channels 8
//   volume 40                 (the song's global volume, 0 to 64, before any block)
//   rest 3                    (ticks of silence that open the song, at most a row;
//                             its last row is shorter by as much)
//   instrument pad            (its statements, up to the next block)
//   pattern verse 64          (one line a channel or a channel range:)
//     1 lead C5/4 D5/2 E5 - off/2      a note with its length in rows (the last
//                                      length holds until another is given),
//                                      '-' holds, 'off' releases, '@40' sets the
//                                      volume: E5@40/4
//     3-5 pad C4+E4+G4/16               a chord, one note a channel
//     6 bass (C2/2 G2/2)*4              a group played over several times
//     7 kick steps x... o... x.x. ....  hits, one character a row, repeated to
//                                       fill the pattern: X loud, x normal, o soft
//   order verse verse chorus

#include "tools/sound_source.h"
#include "tools/xm_writer.h"

XmModule ParseScore(const SourceText& text);
