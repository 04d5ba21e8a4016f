/*
 * Turns the bytes a client connection brings into requests. takeRequestLine cuts one newline-ended
 * line out of the buffer and bounds it by kMaxRequestBytes. parseServiceRequest splits that line
 * at blanks into words and checks the request's form by its first word and its word count. A
 * malformed line yields a Kind::Bad request whose error holds the answer to send back.
 */
#include "sound/ServiceRequest.h"

#include <algorithm>
#include <vector>

namespace vemar {

namespace {

// "123": a whole number 0..255 written in plain digits, else -1.
int byteNumber(std::string_view s) {
  // More than three digits never make a byte, which also keeps v from overflowing; "007" is read
  // as 7.
  if (s.empty() || s.size() > 3) return -1;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v <= 255 ? v : -1;
}

ServiceRequest bad(const char* answer) {
  ServiceRequest r;
  r.error = answer;
  return r;
}

}  // namespace

ServiceRequest parseServiceRequest(std::string_view line) {
  std::vector<std::string_view> w;
  std::string_view rest(line);
  while (!rest.empty()) {
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    // find gives npos for the last word, and min turns that into the word's end.
    const std::size_t stop = std::min(rest.find(' '), rest.size());
    w.push_back(rest.substr(0, stop));
    rest.remove_prefix(stop);
  }
  if (w.empty()) return bad("error an empty request");
  ServiceRequest r;
  if (w[0] == "fm" && w.size() == 3) {
    r.reg = byteNumber(w[1]);
    r.value = byteNumber(w[2]);
    if (r.reg < 0 || r.value < 0) return bad("error fm needs a register and a value, both 0..255");
    r.kind = ServiceRequest::Kind::Fm;
  } else if (w[0] == "play" && w.size() == 2) {
    r.kind = ServiceRequest::Kind::Play;
    r.name = std::string(w[1]);
  } else if (w[0] == "stop" && w.size() == 1) {
    r.kind = ServiceRequest::Kind::Stop;
  } else if (w[0] == "quit" && w.size() == 1) {
    r.kind = ServiceRequest::Kind::Quit;
  } else if (w[0] == "status" && w.size() == 1) {
    r.kind = ServiceRequest::Kind::Status;
  } else {
    return bad("error unknown request");
  }
  return r;
}

RequestLine takeRequestLine(std::string& buffer, std::string& line) {
  const std::size_t end = buffer.find('\n');
  if (end == std::string::npos)
    return buffer.size() > kMaxRequestBytes ? RequestLine::TooLong : RequestLine::None;
  // A newline does not save a line that is too long: with the 64-byte limit, a 65-byte line before
  // its newline gives TooLong.
  if (end > kMaxRequestBytes) return RequestLine::TooLong;
  line = buffer.substr(0, end);
  buffer.erase(0, end + 1);
  return RequestLine::Taken;
}

}  // namespace vemar
