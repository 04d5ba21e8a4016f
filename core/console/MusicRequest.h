#pragma once
// The requests a program makes of the resident music service. Their numbers
// are the service's own, and the sound log shows them ("request 5").

namespace vemar {

enum class MusicRequest : int {
  CloseService = 0,  // once, when the game ends with music on
  StopSong = 5,      // before another song starts, and by the M command
};

}  // namespace vemar
