#pragma once
// The requests a client sends the music service, one line each, and the
// reading of them out of the bytes a connection brings. Kept apart from the
// service's sockets so that every byte a hostile client could send can be
// tried on them.

#include <cstddef>
#include <string>
#include <string_view>

namespace vemar {

// No request of a real client is longer than this (without its line end).
inline constexpr std::size_t kMaxRequestBytes = 64;

// What a request line asks for.
struct ServiceRequest {
  enum class Kind { Fm, Play, Stop, Quit, Status, Bad };
  Kind kind = Kind::Bad;
  int reg = 0;        // Fm: the register, 0..255
  int value = 0;      // Fm: the value, 0..255
  std::string name;   // Play: the song asked for, not yet checked
  std::string error;  // Bad: the answer, "error ..."
};

// Reads one request line (without its line end): words split by blanks.
ServiceRequest parseServiceRequest(std::string_view line);

// The outcome of looking for the next whole request in a client's bytes.
enum class RequestLine {
  None,     // no whole request yet (and not too long to become one)
  Taken,    // `line` holds it; it is gone from the buffer
  TooLong,  // longer than any real request: the conversation must end
};
RequestLine takeRequestLine(std::string& buffer, std::string& line);

}  // namespace vemar
