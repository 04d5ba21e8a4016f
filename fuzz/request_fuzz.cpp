// The music service's requests: whatever bytes a client sends, in whatever
// pieces they arrive, the service takes whole lines no longer than a request
// or ends the conversation, and answers each line with one line.
//
// The first byte of an input is the size of the pieces; the rest is what
// the client sends.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/console/Printable.h"
#include "fuzz/FuzzSupport.h"
#include "sound/ServiceRequest.h"
#include "sound/Song.h"

using namespace vemar;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 256;
  const std::string sent = fuzz::bytesOf(data + 1, size - 1);
  std::string buffer;
  for (std::size_t at = 0; at < sent.size(); at += piece) {
    buffer += sent.substr(at, piece);
    for (;;) {
      std::string line;
      const RequestLine taken = takeRequestLine(buffer, line);
      if (taken == RequestLine::TooLong) return 0;  // the service lets the client go
      if (taken == RequestLine::None) {
        check(buffer.size() <= kMaxRequestBytes && buffer.find('\n') == std::string::npos,
              "a whole or overlong request was left waiting");
        break;
      }
      check(line.size() <= kMaxRequestBytes, "an overlong request was taken");
      check(line.find('\n') == std::string::npos, "a request of two lines");
      const ServiceRequest r = parseServiceRequest(line);
      switch (r.kind) {
        case ServiceRequest::Kind::Fm:
          check(r.reg >= 0 && r.reg <= 255 && r.value >= 0 && r.value <= 255,
                "an FM write outside the chip");
          break;
        case ServiceRequest::Kind::Play: {
          check(!r.name.empty() && r.name.find(' ') == std::string::npos, "a song of no name");
          // The service answers a name that is none of the game's songs by
          // quoting it: on one line, without raw bytes.
          const std::string answer = "error no such song: " + printable(r.name);
          check(isSongName(r.name) || fuzz::printableText(answer), "an answer with raw bytes");
          break;
        }
        case ServiceRequest::Kind::Bad:
          check(r.error.rfind("error ", 0) == 0 && fuzz::printableText(r.error),
                "an answer that is no error line: " + r.error);
          break;
        default:
          break;
      }
    }
  }
  return 0;
}
