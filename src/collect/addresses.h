#pragma once

#include "base/text.h"

// The fixed addresses of the system, built from the compiled-in host names.
namespace tessaly {

// Whether this build has a web host of its own: without one there is no version
// text to ask and no release page to open.
bool HasUpdateChannel();
Text VersionTextAddress();                         // http://<web host>/e/yz/didud_uvadadu.txt
Text ReleasePageAddress();                         // https://<web host>/archives/311
Text HomePageAddress(bool secure);                 // http(s)://<home host>
Text ProductPageAddress(const Text& matchedText);  // https://<product host>/offer/<matched>
Text WallMarkerImageAddress();

// "使用说明.html" in the run directory, shipped beside the programs.
Text GuidePath(const Text& runDirectory);
// What the settings window's tutorial link opens: the release page where there is
// an update channel, else the guide, as a file:// address.
Text TutorialAddress(const Text& runDirectory);
// A file:// address for an absolute path of this system. Only the bytes that would
// end the path part of an address ('%', '#', '?') are escaped; the rest, Chinese
// included, stays as it is for the desktop's own address parsing.
Text FileAddress(const Text& path);

}  // namespace tessaly
