#pragma once

#include <string_view>

namespace tessaly {

// Whether an answer to a picture or video request is a web page rather than the
// picture: a login page, a captive portal or a blocked host's notice, served with
// status 200. Told by its Content-Type ("text/html", any case, any parameters) or
// by a body that begins, after blanks (and a UTF-8 byte-order mark), with
// "<!DOCTYPE" or "<html" in any case. `head` is the first bytes of the body.
bool IsWebPageAnswer(std::string_view contentType, std::string_view head);

}  // namespace tessaly
