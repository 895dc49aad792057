#pragma once

#include <string_view>

#include "base/text.h"

// Addresses as the marketplace's pages and documents write them.
namespace tessaly {

// The text without its zero bytes: a text of the core holds none, and one that a
// page or a "\u0000" put in would otherwise end it early.
Text WithoutZeroBytes(std::string_view bytes);

// The address a value of a page stands for, made whole: "//host/…" is https, and the
// scheme is written in lower case. Empty when it is no http or https address (or the
// scheme alone): only such addresses are fetched.
Text WholeWebAddress(std::string_view value);

}  // namespace tessaly
