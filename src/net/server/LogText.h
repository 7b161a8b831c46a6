// Text a peer chose, made safe for one log line. A client names its application, region, game
// version, calls and resources; logged raw, a newline or an escape sequence in them would forge
// lines of the log or rewrite the operator's terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace net {

// Printable UTF-8 stays as it is; control characters, backslashes and bytes that are not valid
// UTF-8 become \n, \\, \xNN and the like. Longer text is cut after `maxBytes` bytes of it and
// ends in "...".
std::string LogText(std::string_view text, size_t maxBytes = 64);

}  // namespace net
