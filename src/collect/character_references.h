#pragma once

#include "base/text.h"

namespace tessaly {

// The text with its HTML character references read as a person reads them: the
// five of XML (&amp; &lt; &gt; &quot; &apos;), numeric ones (&#20013; &#x4E2D;)
// and the named ones marketplace pages use (&nbsp; as a plain space, &yen;,
// &times;, the dashes and quotes, …). A character GBK cannot hold becomes "?", as
// it would in a page's own text; a reference that names nothing known stays as it
// is written.
Text DecodeCharacterReferences(const Text& text);

}  // namespace tessaly
